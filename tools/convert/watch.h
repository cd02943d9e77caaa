#pragma once

// quillmarsh-convert watch: converts each bitmap saved under the given paths,
// once its save is finished (engine/save_settle.h), until the user stops it.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

struct WatchedPath {
    std::string asGiven;     // as the user gave it: messages and outputs name it so
    std::string programPath; // the program's path form
    bool folder = false;     // a folder: its "*.bmp" files, not those of its subfolders
};

// Converts the bitmap at `programPath`, named `asGiven` in what it prints.
using ConvertSave = std::function<void(const std::string& asGiven, const std::string& programPath)>;

// Watches `paths` and calls `convert` for each finished save of a bitmap
// given, or of a "*.bmp" file in a folder given (matched as the window's file
// list matches it), until Ctrl+C or SIGTERM. What is there when it starts is
// not converted. Returns the exit status: 0 once stopped, 1 when the system
// cannot watch a folder (said on `err`).
int WatchForSaves(const std::vector<WatchedPath>& paths, const ConvertSave& convert, std::ostream& err);
