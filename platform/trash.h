#pragma once

// The desktop's trash, where a file the window replaces goes first so that
// the user can get it back from the file manager.
//
// On Linux this is the freedesktop.org trash, through GLib's GIO: the home
// trash under the user's data folder (created, with its parents, private to
// the user where missing, as on a fresh account), or the trash at the top of
// another file system. Each moved file gets the .trashinfo entry that file
// managers and `gio trash --restore` read back. Nothing is ever written
// outside those folders.

#include <string>

namespace platform {

struct TrashOutcome {
    enum class Kind {
        Moved,  // the file is in the trash and can be restored from there
        Gone,   // there was no file to move: nothing needed
        Failed, // the file is where it was
    };
    Kind kind = Kind::Failed;
    std::string reason; // for Failed: the system's or the trash's words
};

// Moves the file at `path`, in the program's path form (drives.h), to the trash.
TrashOutcome MoveToTrash(const std::string& path);

} // namespace platform
