#include "engine/path_helpers.h"

#include "platform/module_path.h"

namespace {

struct PathPieces {
    std::string drive;
    std::string folder;
    std::string name;
    std::string ext;
};

PathPieces SplitPath(std::string_view path)
{
    // Cut as views of `path`; strings are made only of the pieces.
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
        if (c == '.') {
            if (after >= 1)
                ext = p.substr(i - 1);
            p = p.substr(0, i - 1);
        } else if (c == '\\' && after >= 1) {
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
    return {std::string(drive), std::string(p), std::string(name), std::string(ext)};
}

} // namespace

std::string ExePath()
{
    return platform::ModuleFileName();
}

std::string FolderOf(std::string_view path)
{
    PathPieces pieces = SplitPath(path);
    return pieces.drive + pieces.folder;
}

std::string FileNameOf(std::string_view path)
{
    PathPieces pieces = SplitPath(path);
    return pieces.name + pieces.ext;
}

std::string BaseNameOf(std::string_view path)
{
    return SplitPath(path).name;
}
