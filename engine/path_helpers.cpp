/*
 * Cuts a path into drive, folder, name and extension, and hands back the pieces each caller asks
 * for. SplitPath does it in one backward scan whose results are views into the caller's text, so
 * FolderOf, FileNameOf and BaseNameOf build their own strings from them before returning. ExePath
 * only passes on the platform's answer.
 */
#include "engine/path_helpers.h"

#include "platform/module_path.h"

namespace {

// Views of the path split; each caller makes a string of only the pieces it keeps.
struct PathPieces {
    std::string_view drive;
    std::string_view folder;
    std::string_view name;
    std::string_view ext;
};

std::string Joined(std::string_view first, std::string_view second)
{
    std::string joined;
    joined.reserve(first.size() + second.size());
    return joined.append(first).append(second);
}

PathPieces SplitPath(std::string_view path)
{
    std::string_view drive;
    std::string_view p = path;
    if (p.size() >= 2 && p[1] == ':') {
        drive = p.substr(0, 2);
        p.remove_prefix(2);
    }

    // Scan from the end towards the start; i counts from 1 as the cuts below assume.
    std::string_view name;
    std::string_view ext;
    bool separatorFound = false;
    for (std::size_t i = p.size(); i >= 1; --i) {
        const std::size_t after = p.size() - i;
        const char c = p[i - 1];
        // Each dot further left overwrites ext and shortens p, so plane.xaf.BMP ends with ext
        // ".xaf" and name "plane". After a cut p is i - 1 long, which is the next i.
        if (c == '.') {
            if (after >= 1)
                ext = p.substr(i - 1);
            p = p.substr(0, i - 1);
        } else if (c == '\\' && after >= 1) {
            // Taken before p is cut, which would drop it.
            name = p.substr(i);
            p = p.substr(0, i);
            separatorFound = true;
            break;
        }
    }
    if (!separatorFound) {
        name = p;
        p = {};
    }
    return {drive, p, name, ext};
}

} // namespace

std::string ExePath()
{
    return platform::ModuleFileName();
}

std::string FolderOf(std::string_view path)
{
    const PathPieces pieces = SplitPath(path);
    return Joined(pieces.drive, pieces.folder);
}

std::string FileNameOf(std::string_view path)
{
    const PathPieces pieces = SplitPath(path);
    return Joined(pieces.name, pieces.ext);
}

std::string BaseNameOf(std::string_view path)
{
    return std::string(SplitPath(path).name);
}
