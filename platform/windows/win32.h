#pragma once

// windows.h as the Windows side uses it.

#include <windows.h>

#include <cstdint>
#include <string>

// windows.h maps DeleteFile to DeleteFileA, which would rename platform::DeleteFile.
#undef DeleteFile

namespace platform::win32 {

// Handles travel in the headers as integers, so that no header needs windows.h.
inline HANDLE ToHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
inline std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// The system's words for an error. Its sentence ends in a full stop and a line
// break, which are dropped: callers add their own punctuation.
std::string SystemText(DWORD error);

} // namespace platform::win32
