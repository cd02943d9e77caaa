#include "platform/user_folders.h"

#include "platform/drives.h"
#include "platform/path_elements.h"
#include "platform/windows/win32.h"

#include <cstdlib>
#include <optional>

namespace platform {

std::string UserConfigFolder(std::string_view programName)
{
    // %APPDATA%\Name, as Windows programs name their folders there.
    const char* appData = std::getenv("APPDATA");
    if (!appData || !appData[0] || programName.empty())
        return {};
    const std::optional<std::string> base = Drives().FromNative(appData);
    if (!base)
        return {};
    std::string name(programName);
    if (name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return *base + (IsPathSeparator(base->back()) ? "" : "\\") + name + "\\";
}

bool FolderIsWritable(std::string_view folder)
{
    // Under Program Files an ordinary user may not create files, whatever
    // the attributes say: only trying tells. The file goes with its handle.
    const std::optional<std::string> native = Drives().ToNative(folder);
    if (!native)
        return false;
    const DWORD attributes = GetFileAttributesA(native->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    const std::string probe = *native + (IsPathSeparator(native->back()) ? "" : "\\") + "~quillmarsh-write-probe.tmp";
    const HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return true;
    }
    // A probe left by a killed run still says that files can be made here.
    return GetLastError() == ERROR_FILE_EXISTS;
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
