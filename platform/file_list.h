#pragma once

// Listing a folder the way a Windows file list does.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Names of the plain files in `folder` (program path form) that match the
// wildcard `pattern`, sorted as a Windows file list sorts them. Hidden files
// (names starting with a dot; on Windows also those with the hidden or system
// attribute) and names that contain a backslash are left out. The pattern is
// matched by MatchesWildcard on every system, never by the system's own
// matching, so both list alike. Empty optional when the folder cannot be read.
std::optional<std::vector<std::string>> ListFiles(std::string_view folder, std::string_view pattern);

// Names of the subfolders of `folder`, sorted the same way, hidden ones left
// out. Empty optional when the folder cannot be read.
std::optional<std::vector<std::string>> ListFolders(std::string_view folder);

// True for an existing folder (a drive root included).
bool FolderExists(std::string_view folder);

enum class FolderAccess {
    Readable,   // its names can be listed and its files reached
    Unreadable, // it is there, but this process may not list it or reach into it
    Missing,    // no such folder (a file is no folder)
};
// Whether `folder` can be opened as a list of files. POSIX: read and search
// permission for this process's effective ids; a folder that cannot even be
// looked at because a folder on the way denies search is unreadable too.
// Windows: listing it is not denied.
FolderAccess FolderAccessOf(std::string_view folder);

// `folder` itself when it is readable, else its nearest readable parent, else
// the root of the file tree, "Z:\".
std::string NearestReadableFolder(std::string folder);

} // namespace platform
