#pragma once

// The settings file "plovrid.ini" (where it lives: engine/file_locations.h):
// eleven CR LF lines, the two folders, the check box value, the external
// editor's path, then a fixed banner. Only the first four lines are ever read.

#include "engine/file_locations.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Settings {
    std::string textureFolder;
    std::string bitmapFolder;
    int checkValue = 1;
    std::string toolPath;
};

// The whole file as Exit writes it.
std::string SettingsFileText(const Settings& settings);

// The lines of a settings file; CR LF or a bare LF ends a line.
std::vector<std::string> SettingsLines(std::string_view text);

// The check box value of line 3: its leading number, 0 when there is none,
// rounded half to even. Nothing when that is not 0, 1 or 2.
std::optional<int> CheckValueOf(std::string_view line);

// Whole-file access in the program's path form. Writing creates the file's
// folder when it is missing (a user's first run of a system install), and is
// safe: a failure leaves the previous file as it was.
std::optional<std::string> ReadSettingsFile(const std::string& path);
bool WriteSettingsFile(const std::string& path, std::string_view text);
