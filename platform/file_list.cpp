#include "platform/file_list.h"

#include "platform/drives.h"
#include "platform/wildcard.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

std::optional<std::vector<std::string>> ListFiles(std::string_view folder, std::string_view pattern)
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
        if (name.front() == '.' || name.find('\\') != std::string_view::npos)
            continue;
        if (!MatchesWildcard(name, pattern))
            continue;
        bool isFile = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            isFile = fstatat(dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode);
        }
        if (isFile)
            names.emplace_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return ListsBefore(a, b); });
    return names;
}

} // namespace platform
