#pragma once

// Windows drive-letter paths on a Linux file tree.
//
// The program names every file the Windows way ("Z:\home\me\tex\plane.xaf").
// A drive table maps each letter to a native folder: Z: is the root of the
// Linux tree, and each removable medium mounted under /media/USER/ or
// /run/media/USER/ gets a letter from D: upward. Backslashes (and slashes) in
// a row count as one separator, as on Windows. A native name that contains a
// backslash cannot be written in this form and is never listed or opened.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Drive {
    char letter;       // upper case, 'A'..'Z'
    std::string root;  // absolute native folder, without a trailing slash unless it is "/"
};

class DriveTable {
public:
    explicit DriveTable(std::vector<Drive> drives);

    // Z: for "/" plus the removable media mounted for the current user.
    static DriveTable Detect();

    const std::vector<Drive>& drives() const { return m_drives; }
    const Drive* Find(char letter) const;

    // "D:\a\b" -> "/media/me/USB/a/b". Needs a drive letter of this table;
    // "X:name" counts as "X:\name". "." and ".." are resolved without leaving
    // the drive. Empty when the path names no known drive or is a network path.
    std::optional<std::string> ToNative(std::string_view programPath) const;

    // The reverse, for an absolute native path: the drive with the longest
    // matching root wins. Empty when no drive holds the path or a name in it
    // contains a backslash.
    std::optional<std::string> FromNative(std::string_view nativePath) const;

private:
    std::vector<Drive> m_drives;
};

// The drive table of this process, as Windows keeps its drive letters: detected
// on first use, replaced by start-up code or by tests.
const DriveTable& Drives();
void SetDrives(DriveTable table);

// The current folder of each drive, remembered per drive as Windows does: the
// drive's root until a folder on it is made current; replacing the drive
// table forgets them all.
std::string CurrentFolderOf(char letter);
void SetCurrentFolder(std::string_view folder);

} // namespace platform
