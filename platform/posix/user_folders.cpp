/*
 * Finds the user's settings folder from the environment, and checks or creates folders; a path
 * Drives() cannot translate gives an empty string or false.
 */
#include "platform/user_folders.h"

#include "platform/drives.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace platform {
namespace {

// A relative value counts as unset, so the working folder never matters.
std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

} // namespace

std::string UserConfigFolder(std::string_view programName)
{
    std::string base = AbsoluteVariable("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::string home = AbsoluteVariable("HOME");
        if (home.empty())
            return {};
        base = home + "/.config";
    }
    const std::optional<std::string> folder = Drives().FromNative(base + "/" + std::string(programName));
    return folder ? *folder + "\\" : std::string();
}

bool FolderIsWritable(std::string_view folder)
{
    const std::optional<std::string> native = Drives().ToNative(folder);
    // Making an entry in a folder takes search permission as well as write.
    return native && access(native->c_str(), W_OK | X_OK) == 0;
}

bool MakeFolders(std::string_view folder)
{
    const std::optional<std::string> native = Drives().ToNative(folder);
    if (!native)
        return false;
    std::error_code error;
    std::filesystem::create_directories(*native, error);
    // This check decides, not the creation's error: a folder already there is success, a file by
    // that name is not.
    return std::filesystem::is_directory(*native, error);
}

} // namespace platform
