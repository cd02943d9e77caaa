#pragma once

// How a replacing write makes its new file beside the target and gives it the
// target's name (files.cpp). A new target's file has no name until complete
// where the file system can make one (Linux O_TMPFILE), so a killed program
// leaves nothing behind; a replacement, and any file elsewhere, is written
// under a hidden temporary name. A later run removes what a killed one left
// of those, never what a live writer still writes (HoldFolder).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform::posix {

// What a folder's file system does with the files made in it, learned from
// the first one this process makes there: the checks a replace needs follow
// from it, so that no file pays for a check its file system cannot fail.
struct FolderFacts {
    // What a new file's owner, group and permissions are here; values no
    // file has while the look failed, so that every one is set.
    uid_t newOwner = static_cast<uid_t>(-1);
    gid_t newGroup = static_cast<gid_t>(-1);
    mode_t newMode = static_cast<mode_t>(-1);
    bool closeMayFail = true;   // the file system checks what it stores when a file is closed
    bool writesBackLater = true; // written data waits in memory for the disk
};

// The folder part of `target`, a view into it; "." or "/" where that is all.
std::string_view FolderOfTarget(std::string_view target);

// A name in the target's own folder for a file on its way to being the target.
std::string TempPathFor(const std::string& target);

// How many folders a process holds at most (HoldFolder).
constexpr std::size_t kMostFoldersHeld = 64;

// Holds `folder` for this process's writers, first removing what killed ones
// left there when no other writer holds it. Once per folder; later calls say
// what the first did: false where the folder could not be held (then each
// temporary file is), and on file systems of other machines, where no
// clean-up runs. `takesUnnamed`: the folder took an unnamed file, so it is local.
bool HoldFolder(std::string_view folder, bool takesUnnamed);

// Makes a new file under such a name, `temp`, in `folder` (the target's),
// which it holds, or else holding a lock on the file (flock) until the
// descriptor is closed: a clean-up takes only files nobody holds. -1 with
// errno set otherwise.
int OpenTemporary(std::string_view folder, const std::string& target, std::string& temp);

// Renames `from` to `to` unless anything has that name, a dangling symbolic
// link too: false with errno EEXIST then, and `from` stays.
bool MoveWithoutReplacing(const std::string& from, const std::string& to);

// A file with no name yet in `folder`; -1 with errno set otherwise, EOPNOTSUPP
// where there are no unnamed files, or while tests turned them off.
int OpenUnnamed(std::string_view folder);
// What open() fails with where the kernel or the file system has no unnamed files.
bool NoUnnamedFilesHere(int error);

// What `folder` does with new files, `fd` being one just made in it. The
// first call for a folder looks, and holds it; later ones remember.
FolderFacts LearnFolder(std::string_view folder, int fd, bool unnamed);

// Gives the unnamed file behind `fd` the target's name; anything that turned
// up there meanwhile is replaced when `replace` says so, else kept (false,
// errno EEXIST). False with errno set. `writesBackLater` as the folder's facts say.
bool NameUnnamed(int fd, const std::string& target, bool replace, bool writesBackLater);

} // namespace platform::posix
