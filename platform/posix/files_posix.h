#pragma once

// How replacing writes work on POSIX systems. Where the file system can make a
// file with no name (Linux O_TMPFILE), the new contents go there and get the
// target's name only when complete, so a killed program leaves nothing behind;
// elsewhere they go to a hidden temporary file beside the target (see files.h).

namespace platform {

// Off: always the hidden named file, as on a file system without unnamed
// files. For tests, which cannot choose their file system.
void AllowUnnamedFiles(bool allowed);

} // namespace platform
