// Nothing else belongs in this file: a test build leaves it out (see handle_calls.h).

#include "platform/windows/handle_calls.h"

namespace platform::win32 {

BOOL ReadFileHandle(HANDLE handle, void* into, DWORD size, DWORD* got)
{
    return ReadFile(handle, into, size, got, nullptr);
}

BOOL WriteFileHandle(HANDLE handle, const void* bytes, DWORD size, DWORD* put)
{
    return WriteFile(handle, bytes, size, put, nullptr);
}

BOOL CloseFileHandle(HANDLE handle)
{
    return CloseHandle(handle);
}

} // namespace platform::win32
