/*
 * Holds the process's drive table and the current folder of each drive, and tidies path text. Both
 * stores are created on first use and shared without a lock; setting a new table also clears the
 * folders, which belonged to the old drives. Tidying comes in two forms, a list of names and text
 * appended to a buffer, and both resolve ".." without climbing above their starting point.
 */
#include "platform/drives.h"

#include "platform/path_elements.h"

#include <algorithm>
#include <map>

namespace platform {
namespace {

DriveTable& ProcessDrives()
{
    // Detect runs even when SetDrives is the first caller, since the table must exist before it
    // can be assigned.
    static DriveTable table = DriveTable::Detect();
    return table;
}

std::map<char, std::string>& CurrentFolders()
{
    static std::map<char, std::string> folders;
    return folders;
}

// Drive letters are ASCII; toupper() would ask the locale on every path.
char Upper(char letter)
{
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

// Most paths hold no empty, "." or ".." name and end in a name: those are
// appended as they stand, their separators made `separator`, in one pass.
// False, with `out` as it was, for any other.
bool AppendPlain(std::string& out, std::string_view path, char separator)
{
    if (!path.empty() && IsPathSeparator(path.front()))
        path.remove_prefix(1);
    // Any leading dot is turned down, so a name such as ".git" merely takes the slower way in
    // AppendNormalised.
    if (path.empty() || path.front() == '.' || IsPathSeparator(path.back()))
        return false;
    const std::size_t floor = out.size();
    const bool separate = floor > 0 && out.back() != separator;
    out.resize(floor + separate + path.size());
    char* to = out.data() + floor;
    if (separate)
        *to++ = separator;
    // The last character is no separator, so every one has a next.
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (IsPathSeparator(c)) {
            const char next = path[i + 1];
            if (IsPathSeparator(next) || next == '.') {
                // Undoes the append, because the caller starts again from the old end of `out`.
                out.resize(floor);
                return false;
            }
            c = separator;
        }
        to[i] = c;
    }
    return true;
}

} // namespace

DriveTable::DriveTable(std::vector<Drive> drives)
    : m_drives(std::move(drives))
{
    // Letters are folded once here so that Find can compare them directly. A lone "/" survives the
    // trimming, while "/media/me/" becomes "/media/me".
    for (Drive& drive : m_drives) {
        drive.letter = Upper(drive.letter);
        while (drive.root.size() > 1 && drive.root.back() == '/')
            drive.root.pop_back();
    }
}

// The result holds views into `path`, whose text must outlive it. A ".." drops the name before it,
// or does nothing when there is none: "a\.\b\..\c" gives "a" and "c".
std::vector<std::string_view> NormalisedElements(std::string_view path)
{
    std::vector<std::string_view> elements;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && IsPathSeparator(path[i]))
            ++i;
        std::size_t end = i;
        while (end < path.size() && !IsPathSeparator(path[end]))
            ++end;
        const std::string_view element = path.substr(i, end - i);
        if (element == "..") {
            if (!elements.empty())
                elements.pop_back();
        } else if (!element.empty() && element != ".") {
            elements.push_back(element);
        }
        i = end;
    }
    return elements;
}

// `path` must not point into `out`, because resizing may move the buffer. What `out` held on entry
// stays, however many ".." the path has.
void AppendNormalised(std::string& out, std::string_view path, char separator)
{
    if (AppendPlain(out, path, separator))
        return;
    // Written in place: the names and a separator before each fit in one more
    // byte than `path`, whose names are separated already.
    const std::size_t floor = out.size();
    out.resize(floor + path.size() + 1);
    char* const text = out.data();
    std::size_t at = floor;
    const std::size_t size = path.size();
    std::size_t i = 0;
    while (i < size) {
        while (i < size && IsPathSeparator(path[i]))
            ++i;
        std::size_t end = i;
        while (end < size && !IsPathSeparator(path[end]))
            ++end;
        const char* element = path.data() + i;
        const std::size_t length = end - i;
        if (length == 2 && element[0] == '.' && element[1] == '.') {
            // Steps back over the last name and the separator before it, but not past `floor`.
            // With `out` "/m" and path "a\..\b", the end goes from 4 back to 2, and "b" then makes
            // "/m/b".
            std::size_t back = at;
            while (back > floor && text[back - 1] != separator)
                --back;
            at = back > floor ? back - 1 : floor;
        } else if (length > 0 && !(length == 1 && element[0] == '.')) {
            // An empty `out` gets no leading separator.
            if (at > 0 && text[at - 1] != separator)
                text[at++] = separator;
            std::copy_n(element, length, text + at);
            at += length;
        }
        i = end;
    }
    out.resize(at);
}

// Accepts either case. The pointer leads into the table's own storage, so it is good only until
// that table is replaced or destroyed.
const Drive* DriveTable::Find(char letter) const
{
    const char upper = Upper(letter);
    for (const Drive& drive : m_drives) {
        if (drive.letter == upper)
            return &drive;
    }
    return nullptr;
}

const DriveTable& Drives()
{
    return ProcessDrives();
}

void SetDrives(DriveTable table)
{
    ProcessDrives() = std::move(table);
    CurrentFolders().clear();
}

// The letter is not checked against the drive table; with nothing stored, 'd' gives "D:\".
std::string CurrentFolderOf(char letter)
{
    const auto found = CurrentFolders().find(Upper(letter));
    if (found != CurrentFolders().end())
        return found->second;
    return std::string{Upper(letter), ':', '\\'};
}

void SetCurrentFolder(std::string_view folder)
{
    // Text without a colon in second place, such as a network path, is ignored. The rest is stored
    // as it stands, without checking that the folder exists.
    if (folder.size() >= 2 && folder[1] == ':')
        CurrentFolders()[Upper(folder[0])] = std::string(folder);
}

} // namespace platform
