#pragma once

// Splitting of program paths (backslash-separated, optional "X:" drive). The
// splitters accept any text, never touch the file system and never fail.
//
//   C:\Tex\plane.xaf.BMP  ->  FolderOf "C:\Tex\"  FileNameOf "plane.xaf"  BaseNameOf "plane"
//
// Only the last element is split: its name runs to the first dot, its
// extension from the first dot to the second (or to the end). A backslash at
// the very end belongs to the last element ("C:\dir\sub\" -> "sub\").

#include <string>
#include <string_view>

// Full path of the running program's file, in the program's path form.
std::string ExePath();

// Drive and folder, ending in a backslash when there is a folder.
std::string FolderOf(std::string_view path);
// Name and extension of the last element.
std::string FileNameOf(std::string_view path);
// Name of the last element, without extension.
std::string BaseNameOf(std::string_view path);
