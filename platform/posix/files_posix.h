#pragma once

// How replacing writes work on POSIX systems. Where the file system can make a
// file with no name (Linux O_TMPFILE), a new target's contents go there and
// get its name only when complete, so a killed program leaves nothing behind.
// A replacement, and any write elsewhere, goes to a hidden temporary file
// beside the target, renamed over it when complete; on a local file system
// the first write of a later run into the folder removes what a killed one
// left (see new_files.h).

namespace platform {

// Off: always the hidden named file, as on a file system without unnamed
// files. For tests, which cannot choose their file system.
void AllowUnnamedFiles(bool allowed);

} // namespace platform
