/*
 * Sorts the names that ListEntries finds, and climbs from a folder to one that can be opened. An
 * unreadable folder's empty optional passes through the sort unchanged, so callers can tell it
 * from a folder without matches.
 */
#include "platform/file_list.h"

#include "platform/list_entries.h"
#include "platform/wildcard.h"

#include <algorithm>

namespace platform {
namespace {

std::optional<std::vector<std::string>> Sorted(std::optional<std::vector<std::string>> names)
{
    if (names)
        std::sort(names->begin(), names->end(), [](const std::string& a, const std::string& b) { return ListsBefore(a, b); });
    return names;
}

} // namespace

std::optional<std::vector<std::string>> ListFiles(std::string_view folder, std::string_view pattern)
{
    return Sorted(ListEntries(folder, pattern, EntryKind::File));
}

std::optional<std::vector<std::string>> ListFolders(std::string_view folder)
{
    return Sorted(ListEntries(folder, "*", EntryKind::Folder));
}

std::string NearestReadableFolder(std::string folder)
{
    while (FolderAccessOf(folder) != FolderAccess::Readable) {
        const std::size_t cut = folder.find_last_of('\\');
        // A drive root, or no path at all, has no parent left to try.
        if (cut == std::string::npos || cut < 2 || folder.size() <= 3)
            return "Z:\\";
        // A cut at 2 keeps the backslash, as a root needs it: "D:\a\b" becomes "D:\a", then "D:\",
        // and after that "Z:\" is returned unchecked.
        folder.resize(cut == 2 ? 3 : cut);
    }
    return folder;
}

} // namespace platform
