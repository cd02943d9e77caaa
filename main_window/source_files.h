#pragma once

// The files a command converts: a list's selection, files dropped on a pane,
// or the bitmap an editor has just saved.

#include "forms/list_boxes.h"

#include <string>
#include <vector>

struct SourceFile {
    std::string path; // the program's path form
    std::string name; // as questions and summaries name it: the file name
};

// The selected entries of `list`, from index 0.
std::vector<SourceFile> SelectedFiles(const forms::FileListBox& list);
// Files given by their paths in the program's path form, each named as a
// file list would list it.
std::vector<SourceFile> FilesAt(const std::vector<std::string>& paths);
