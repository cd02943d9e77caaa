#include "platform/user_folders.h"

#include "platform/drives.h"
#include "platform/windows/win32.h"

#include <optional>

namespace platform {

std::string UserConfigFolder(std::string_view)
{
    return {}; // everything stays in the program's folder
}

bool FolderIsWritable(std::string_view folder)
{
    const std::optional<std::string> native = Drives().ToNative(folder);
    if (!native)
        return false;
    const DWORD attributes = GetFileAttributesA(native->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeFolders(std::string_view folder)
{
    const std::optional<std::string> native = Drives().ToNative(folder);
    if (!native)
        return false;
    // Each missing element in turn, from the root down.
    for (std::size_t at = native->find_first_of('\\', 3); ; at = native->find_first_of('\\', at + 1)) {
        const std::string part = native->substr(0, at);
        CreateDirectoryA(part.c_str(), nullptr);
        if (at == std::string::npos)
            break;
    }
    const DWORD attributes = GetFileAttributesA(native->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace platform
