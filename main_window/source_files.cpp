#include "main_window/source_files.h"

#include "engine/path_helpers.h"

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
        files.push_back({path, FileNameOf(path)});
    return files;
}
