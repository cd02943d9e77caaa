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

namespace {

// No empty, "." or ".." element, nor a backslash, nor a final '/' but the
// root's; a name that starts with a dot is taken the long way too.
bool IsLexicallyNormal(std::string_view path)
{
    if (path.size() > 1 && path.back() == '/')
        return false;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        if (path[i] == '/' && (path[i + 1] == '/' || path[i + 1] == '.'))
            return false;
    }
    return path.find('\\') == std::string_view::npos;
}

} // namespace

std::optional<std::string> DriveTable::FromNative(std::string_view nativePath) const
{
    if (nativePath.empty() || nativePath.front() != '/')
        return std::nullopt;
    // Lexically normal, as the drive roots are: "." dropped, ".." taking back
    // the name before it, never climbing above the root. Only '/' separates:
    // a backslash is part of a name here, and no program path can hold it.
    // Most paths are normal already and are used as they stand.
    std::string normal;
    std::string_view path = nativePath;
    if (!IsLexicallyNormal(nativePath)) {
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
        path = normal.empty() ? std::string_view("/") : std::string_view(normal);
    }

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

    std::string result;
    result.reserve(3 + path.size());
    result.append({best->letter, ':', '\\'});
    const std::size_t rootLength = best->root == "/" ? 0 : best->root.size();
    const std::size_t first = result.size();
    result.append(path.substr(std::min(path.size(), rootLength + 1)));
    std::replace(result.begin() + static_cast<std::ptrdiff_t>(first), result.end(), '/', '\\');
    return result;
}

} // namespace platform
