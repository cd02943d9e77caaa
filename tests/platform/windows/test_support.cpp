#include "tests/test_support.h"

#include <windows.h>

bool IsHeldOpen(const std::filesystem::path& native)
{
    // Asking for the file without sharing it fails while anyone has it open.
    HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}
