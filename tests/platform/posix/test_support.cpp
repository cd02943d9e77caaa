/*
 * Looks for a file among this process's open descriptors through the links in /proc/self/fd, which
 * hold resolved paths, and supplies the POSIX wording of two system errors.
 */
#include "tests/test_support.h"

#include <system_error>

bool IsHeldOpen(const std::filesystem::path& native)
{
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(native);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone; // the iterator's own descriptor may be closed by now
        if (std::filesystem::read_symlink(fd.path(), gone) == wanted)
            return true;
    }
    return false;
}

std::string MissingFileReason()
{
    return "No such file or directory";
}

std::string FolderAsFileReason()
{
    return "Is a directory";
}
