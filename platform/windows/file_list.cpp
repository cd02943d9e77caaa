#include "platform/list_entries.h"

#include "platform/drives.h"
#include "platform/file_list.h"
#include "platform/wildcard.h"
#include "platform/windows/win32.h"


namespace platform {
namespace {

bool IsFolder(const std::string& native)
{
    const DWORD attributes = GetFileAttributesA(native.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Wanted(const WIN32_FIND_DATAA& found, std::string_view pattern, EntryKind kind)
{
    const std::string_view name = found.cFileName;
    // A '?' cannot be in a Windows name: it stands for a character the ANSI code
    // page lacks, and such a name could not be opened through it.
    if (name.empty() || name.front() == '.' || name.find('?') != std::string_view::npos)
        return false;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        return false;
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Every name is fetched and matched here, never by FindFirstFile's own
    // pattern, which would also match the short 8.3 names.
    return folder == (kind == EntryKind::Folder) && MatchesWildcard(name, pattern);
}

} // namespace

std::optional<std::vector<std::string>> ListEntries(std::string_view folder, std::string_view pattern, EntryKind kind)
{
    const std::optional<std::string> native = Drives().ToNative(folder);
    if (!native || !IsFolder(*native))
        return std::nullopt;
    std::string query = *native;
    if (query.back() != '\\')
        query += '\\';
    query += '*';

    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(query.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // An empty drive root has not even "." and "..".
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return names;
        return std::nullopt;
    }
    do {
        if (Wanted(found, pattern, kind))
            names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    if (!complete)
        return std::nullopt;
    return names;
}

bool FolderExists(std::string_view folder)
{
    const std::optional<std::string> native = Drives().ToNative(folder);
    return native && IsFolder(*native);
}

FolderAccess FolderAccessOf(std::string_view folder)
{
    const std::optional<std::string> native = Drives().ToNative(folder);
    if (!native)
        return FolderAccess::Missing;
    const DWORD attributes = GetFileAttributesA(native->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_ACCESS_DENIED ? FolderAccess::Unreadable : FolderAccess::Missing;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FolderAccess::Missing;
    std::string query = *native;
    if (query.back() != '\\')
        query += '\\';
    query += '*';
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(query.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        return FolderAccess::Readable;
    }
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND: // an empty drive root
        return FolderAccess::Readable;
    case ERROR_PATH_NOT_FOUND: // gone since it was looked at
        return FolderAccess::Missing;
    default: // access denied, or a device that does not answer
        return FolderAccess::Unreadable;
    }
}

} // namespace platform
