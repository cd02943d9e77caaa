/*
 * Answers questions about folders given as program paths: what they hold that matches a pattern,
 * whether they exist, whether they can be listed. Each function converts the path through Drives()
 * first, and one without a native form is treated like a missing folder.
 */
#include "platform/list_entries.h"

#include "platform/drives.h"
#include "platform/file_list.h"
#include "platform/wildcard.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool IsKind(DIR* dir, const dirent* entry, EntryKind kind)
{
    const unsigned char wanted = kind == EntryKind::File ? DT_REG : DT_DIR;
    // Links are judged by their target, and some file systems give no type; other entries need no
    // stat.
    if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
        return entry->d_type == wanted;
    struct stat info {};
    // A dangling link fails here, so it is neither kind.
    if (fstatat(dirfd(dir), entry->d_name, &info, 0) != 0)
        return false;
    return kind == EntryKind::File ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
}

} // namespace

std::optional<std::vector<std::string>> ListEntries(std::string_view folder, std::string_view pattern, EntryKind kind)
{
    const std::optional<std::string> native = Drives().ToNative(folder);
    if (!native)
        return std::nullopt;
    DIR* dir = opendir(native->c_str());
    if (!dir)
        return std::nullopt;

    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        // A leading dot covers "." and ".." too; a backslash would read as a separator in a
        // program path.
        if (name.front() == '.' || name.find('\\') != std::string_view::npos)
            continue;
        // The pattern goes first, sparing a possible stat for names it rejects.
        if (MatchesWildcard(name, pattern) && IsKind(dir, entry, kind))
            names.emplace_back(name);
    }
    closedir(dir);
    return names;
}

bool FolderExists(std::string_view folder)
{
    const std::optional<std::string> native = Drives().ToNative(folder);
    struct stat info {};
    return native && stat(native->c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

FolderAccess FolderAccessOf(std::string_view folder)
{
    const std::optional<std::string> native = Drives().ToNative(folder);
    if (!native)
        return FolderAccess::Missing;
    struct stat info {};
    // EACCES means a folder on the way denies search, so this one may exist.
    if (stat(native->c_str(), &info) != 0)
        return errno == EACCES ? FolderAccess::Unreadable : FolderAccess::Missing;
    if (!S_ISDIR(info.st_mode))
        return FolderAccess::Missing;
    // Listing takes read permission; reaching the files in it takes search.
    return faccessat(AT_FDCWD, native->c_str(), R_OK | X_OK, AT_EACCESS) == 0 ? FolderAccess::Readable
                                                                              : FolderAccess::Unreadable;
}

} // namespace platform
