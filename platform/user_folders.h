#pragma once

// The folders a program may keep a user's files in besides its own, in the
// program's path form (see drives.h). No Qt here.

#include <string>
#include <string_view>

namespace platform {

// The user's configuration folder for `programName`, ending in a backslash.
// Linux: $XDG_CONFIG_HOME/NAME\ when that variable holds an absolute path
// (the base directory rules ignore a relative one), else $HOME/.config/NAME\.
// Windows: %APPDATA%\Name\, the name with a capital first letter.
// Empty when neither gives an absolute folder the drive table can name.
// The folder need not exist.
std::string UserConfigFolder(std::string_view programName);

// True when this process may create files in the existing folder `folder`.
// On Windows this is tried with a file that goes again at once.
bool FolderIsWritable(std::string_view folder);

// Creates `folder` and any missing parents. True when it exists afterwards.
bool MakeFolders(std::string_view folder);

} // namespace platform
