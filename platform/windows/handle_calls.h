#pragma once

// The calls a File makes on a handle it holds open, apart from the rest of
// files.cpp so that a test build can link versions that fail on demand
// (tests/platform/file_faults.h) in place of handle_calls.cpp. The program
// itself links these: the system's own calls, with no test branch and no
// indirection. Each behaves as the function it names, GetLastError() included.

#include "platform/windows/win32.h"

namespace platform::win32 {

BOOL ReadFileHandle(HANDLE handle, void* into, DWORD size, DWORD* got);
BOOL WriteFileHandle(HANDLE handle, const void* bytes, DWORD size, DWORD* put);
// CloseHandle() of a handle whose failure counts: a reading one, or a replacing one before its file is put in place.
BOOL CloseFileHandle(HANDLE handle);

} // namespace platform::win32
