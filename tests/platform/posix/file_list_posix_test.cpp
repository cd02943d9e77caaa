// Folders this process may not read. Root reads every folder, so as root the
// look-ups run in a child process with the ids of the user "nobody".

#include "platform/file_list.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::FolderAccess;

namespace {

struct Case {
    const char* folder;
    mode_t mode; // given to the folder's last element, 0 for none made
    FolderAccess expected;
};

// "C:\\a\\b" inside the scratch folder.
std::string NativeOf(const TempFolder& folder, std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return folder.Native(path.substr(3));
}

// Runs FolderAccessOf on each folder, as "nobody" when this process is root.
// Empty when no such user exists.
std::optional<std::vector<FolderAccess>> LookUpAsOrdinaryUser(const std::vector<std::string>& folders)
{
    const auto lookUp = [&folders] {
        std::vector<FolderAccess> found;
        for (const std::string& folder : folders)
            found.push_back(platform::FolderAccessOf(folder));
        return found;
    };
    if (geteuid() != 0)
        return lookUp();
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        return std::nullopt;
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
            _exit(2);
        for (FolderAccess access : lookUp()) {
            const char code = static_cast<char>(access);
            if (write(channel[1], &code, 1) != 1)
                _exit(3);
        }
        _exit(0);
    }
    close(channel[1]);
    std::vector<FolderAccess> found;
    char code;
    while (read(channel[0], &code, 1) == 1)
        found.push_back(static_cast<FolderAccess>(code));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the child running as nobody failed with status " << status;
    return found;
}

TEST(FolderAccess, FoldersWithoutReadOrSearchPermissionAreUnreadable)
{
    TempFolder folder;
    // Folders the child can reach: the scratch folder is root's own when run as root.
    chmod(folder.native().c_str(), 0755);
    const std::vector<Case> cases = {
        {"C:\\open", 0755, FolderAccess::Readable},
        {"C:\\no-read", 0311, FolderAccess::Unreadable},
        {"C:\\no-search", 0644, FolderAccess::Unreadable},
        {"C:\\closed\\inside", 0755, FolderAccess::Unreadable}, // made before its parent closes
        {"C:\\closed", 0, FolderAccess::Unreadable},
        {"C:\\open\\missing", 0, FolderAccess::Missing},
    };
    std::vector<std::string> folders;
    for (const Case& c : cases) {
        folders.push_back(c.folder);
        if (c.expected == FolderAccess::Missing)
            continue;
        const std::string native = NativeOf(folder, c.folder);
        std::filesystem::create_directories(native);
        chmod(native.c_str(), c.mode);
    }
    const std::optional<std::vector<FolderAccess>> found = LookUpAsOrdinaryUser(folders);
    for (const Case& c : cases)
        chmod(NativeOf(folder, c.folder).c_str(), 0755);
    if (!found)
        GTEST_SKIP() << "running as root, and there is no user \"nobody\" to look as";
    if (geteuid() != 0 && (*found)[1] == FolderAccess::Readable)
        GTEST_SKIP() << "this process reads folders whatever their permissions say";
    ASSERT_EQ(found->size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ((*found)[i], cases[i].expected) << cases[i].folder;
}

} // namespace
