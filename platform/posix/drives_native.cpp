// Drive letters over the Linux file tree: Z: is "/", removable media get D: upward.

#include "platform/drives.h"

#include "platform/path_elements.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

void AppendMediaOf(const std::string& folder, std::vector<std::string>& roots)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> found;
    while (dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            found.push_back(std::move(path));
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    roots.insert(roots.end(), found.begin(), found.end());
}
} // namespace

DriveTable DriveTable::Detect()
{
    std::vector<std::string> media;
    if (const passwd* user = getpwuid(getuid())) {
        AppendMediaOf(std::string("/media/") + user->pw_name, media);
        AppendMediaOf(std::string("/run/media/") + user->pw_name, media);
    }
    std::vector<Drive> drives;
    char letter = 'D';
    for (std::string& root : media) {
        if (letter == 'Z')
            break;
        drives.push_back({letter++, std::move(root)});
    }
    drives.push_back({'Z', "/"});
    return DriveTable(std::move(drives));
}
std::optional<std::string> DriveTable::ToNative(std::string_view programPath) const
{
    if (programPath.size() < 2 || programPath[1] != ':')
        return std::nullopt;
    const Drive* drive = Find(programPath[0]);
    if (!drive)
        return std::nullopt;

    std::string native = drive->root;
    for (std::string_view element : NormalisedElements(programPath.substr(2))) {
        if (native.back() != '/')
            native += '/';
        native += element;
    }
    return native;
}
std::optional<std::string> DriveTable::FromNative(std::string_view nativePath) const
{
    if (nativePath.empty() || nativePath.front() != '/')
        return std::nullopt;
    const std::string normal = std::filesystem::path(nativePath).lexically_normal().string();
    const std::string_view path = normal;

    const Drive* best = nullptr;
    for (const Drive& drive : m_drives) {
        const std::string_view root = drive.root;
        const bool holds = root == "/"
            || (path.substr(0, root.size()) == root
                && (path.size() == root.size() || path[root.size()] == '/'));
        if (holds && (!best || root.size() > best->root.size()))
            best = &drive;
    }
    if (!best)
        return std::nullopt;

    std::string result{best->letter, ':', '\\'};
    const std::string_view rest = best->root == "/" ? path : path.substr(best->root.size());
    // lexically_normal left no "." or ".." behind; only empty elements remain to skip.
    size_t i = 0;
    while (i < rest.size()) {
        size_t end = rest.find('/', i);
        if (end == std::string_view::npos)
            end = rest.size();
        const std::string_view element = rest.substr(i, end - i);
        i = end + 1;
        if (element.empty())
            continue;
        if (element.find('\\') != std::string_view::npos)
            return std::nullopt;
        if (result.back() != '\\')
            result += '\\';
        result += element;
    }
    return result;
}

} // namespace platform
