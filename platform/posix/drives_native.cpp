// Drive letters over the Linux file tree: Z: is "/", removable media get D: upward.

#include "platform/drives.h"

#include "platform/path_elements.h"

#include <algorithm>
#include <dirent.h>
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

std::string LabelOf(const Drive& drive)
{
    return drive.label;
}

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
        std::string label = root;
        drives.push_back({letter++, std::move(root), DriveKind::Removable, std::move(label)});
    }
    drives.push_back({'Z', "/", DriveKind::Fixed, "/"});
    return DriveTable(std::move(drives));
}
std::optional<std::string> DriveTable::ToNative(std::string_view programPath) const
{
    if (programPath.size() < 2 || programPath[1] != ':')
        return std::nullopt;
    const Drive* drive = Find(programPath[0]);
    if (!drive)
        return std::nullopt;

    std::string native;
    native.reserve(drive->root.size() + programPath.size());
    native = drive->root;
    AppendNormalised(native, programPath.substr(2), '/');
    return native;
}
std::optional<std::string> DriveTable::FromNative(std::string_view nativePath) const
{
    if (nativePath.empty() || nativePath.front() != '/')
        return std::nullopt;
    // Lexically normal, as the drive roots are: "." dropped, ".." taking back
    // the name before it, never climbing above the root. Only '/' separates:
    // a backslash is part of a name here, and no program path can hold it.
    std::string normal;
    normal.reserve(nativePath.size());
    for (std::size_t i = 0; i < nativePath.size();) {
        std::size_t end = nativePath.find('/', i);
        if (end == std::string_view::npos)
            end = nativePath.size();
        const std::string_view element = nativePath.substr(i, end - i);
        i = end + 1;
        if (element == "..") {
            normal.resize(std::min(normal.size(), normal.find_last_of('/')));
        } else if (!element.empty() && element != ".") {
            if (element.find('\\') != std::string_view::npos)
                return std::nullopt;
            (normal += '/') += element;
        }
    }
    const std::string_view path = normal.empty() ? std::string_view("/") : std::string_view(normal);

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
    result.reserve(3 + path.size());
    const std::size_t rootLength = best->root == "/" ? 0 : best->root.size();
    for (const char c : path.substr(std::min(path.size(), rootLength + 1)))
        result += c == '/' ? '\\' : c;
    return result;
}

} // namespace platform
