/*
 * Turns a list box's selection, or a set of given paths, into path and name pairs, keeping the
 * order given and any duplicates.
 */
#include "main_window/source_files.h"

namespace {

// The whole last element: FileNameOf would stop at its second dot.
std::string ListedName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('\\');
    // A path without a backslash is its own name; one ending in a backslash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<SourceFile> SelectedFiles(const forms::FileListBox& list)
{
    std::vector<SourceFile> files;
    for (const std::string& name : list.SelectedNames())
        files.push_back({list.PathOf(name), name});
    return files;
}

std::vector<SourceFile> FilesAt(const std::vector<std::string>& paths)
{
    std::vector<SourceFile> files;
    for (const std::string& path : paths)
        files.push_back({path, ListedName(path)});
    return files;
}
