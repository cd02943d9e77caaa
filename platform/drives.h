#pragma once

// Drive-letter paths, the program's path form, over the native file tree.
//
// The program names every file the Windows way ("Z:\home\me\tex\plane.xaf").
// A drive table maps each letter to a native folder, its root. On Linux, Z: is
// the root of the file tree, and each removable medium mounted under
// /media/USER/ or /run/media/USER/ gets a letter from D: upward; a native name
// that contains a backslash cannot be written in this form and is never listed
// or opened. On Windows, each of the machine's drives is its own root ("C:\"),
// so a path passes through with only its separators tidied; a table may still
// put any folder behind a letter, as tests do. Backslashes (and slashes) in a
// row count as one separator, as on Windows.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// What a drive list shows beside a letter: the kind picks its icon.
enum class DriveKind { Fixed, Removable, CdRom, Network, RamDisk, Unknown };

struct Drive {
    Drive(char letter, std::string root, DriveKind kind = DriveKind::Fixed, std::string label = {})
        : letter(letter), root(std::move(root)), kind(kind), label(std::move(label))
    {
    }

    char letter;       // upper case, 'A'..'Z'
    // An absolute native folder: on Linux "/" or without a trailing slash; on
    // Windows a drive's root ("C:\") or any folder.
    std::string root;
    DriveKind kind;
    // The text a drive list shows in brackets after the letter (see
    // LabelOf); on Linux the native root. Detect leaves it empty on Windows,
    // where asking takes a look at the medium.
    std::string label;
};

// What a drive list shows in brackets after the drive's letter: the label the
// table holds, or else on Windows the volume label or, for a network drive,
// the share it stands for. Empty when the drive has no medium or no label.
// Only the window asks: it may wait on a slow drive.
std::string LabelOf(const Drive& drive);

class DriveTable {
public:
    explicit DriveTable(std::vector<Drive> drives);

    // Linux: Z: for "/" plus the removable media mounted for the current user.
    // Windows: every drive letter in use, each with its own root.
    static DriveTable Detect();

    const std::vector<Drive>& drives() const { return m_drives; }
    const Drive* Find(char letter) const;

    // "D:\a\b" -> "/media/me/USB/a/b" on Linux, "D:\a\b" on Windows. Needs a
    // drive letter of this table; "X:name" counts as "X:\name". "." and ".."
    // are resolved without leaving the drive, and a trailing separator is
    // dropped unless only the root is left. Empty when the path names no known
    // drive or is a network path.
    std::optional<std::string> ToNative(std::string_view programPath) const;

    // The reverse, for an absolute native path: the drive with the longest
    // matching root wins (on Windows matched without regard to case, and a
    // "\\?\" prefix is allowed). Empty when no drive holds the path or, on
    // Linux, a name in it contains a backslash.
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
