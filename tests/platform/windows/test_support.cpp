/*
 * Asks Windows itself for what the tests compare against: an open without sharing shows whether a
 * file is in use, and the system's message table gives the wording for two error codes, trimmed of
 * its ending.
 */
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

namespace {

std::string SystemText(DWORD error)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
            | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason(text, length);
    // FormatMessageA allocated this buffer, so it is freed here, after the string has copied it.
    LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason;
}

} // namespace

std::string MissingFileReason()
{
    return SystemText(ERROR_FILE_NOT_FOUND);
}

std::string FolderAsFileReason()
{
    return SystemText(ERROR_ACCESS_DENIED);
}
