#pragma once

// Standard output carries the list of files written, which scripts rely on, so
// losing any of it (a full disk, a closed pipe, /dev/full) is a failure of
// the run, not something to pass over in silence.

// Flushes and closes standard output. Returns `status` when everything printed
// reached it; otherwise says so on standard error and returns 1 (a worse
// `status` stands). Call it last, with the exit status about to be returned.
int FinishStandardOutput(int status);
