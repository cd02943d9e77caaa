// The user's configuration folder from the environment, and the folder helpers.

#include "platform/drives.h"
#include "platform/user_folders.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Sets or removes an environment variable for one scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value)
        : m_name(name)
    {
        // Copied into a string, because the setenv or unsetenv below may invalidate the pointer
        // that getenv returned.
        if (const char* previous = std::getenv(name))
            m_previous = previous;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Unset and empty are told apart: with nothing stored the variable is removed, while a stored
    // empty string is set again as empty.
    ~ScopedVariable() { m_previous ? setenv(m_name, m_previous->c_str(), 1) : unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* m_name;
    std::optional<std::string> m_previous;
};

struct ConfigCase {
    const char* configHome; // nullptr: unset
    const char* home;
    const char* folder;
};

TEST(UserConfigFolder, FollowsTheBaseDirectoryRules)
{
    // With the root folder behind Z:, an absolute path such as /x/cfg has a name with a drive
    // letter, Z:\x\cfg.
    platform::SetDrives(platform::DriveTable({{'Z', "/"}}));
    constexpr ConfigCase kCases[] = {
        {"/x/cfg", "/home/u", "Z:\\x\\cfg\\quillmarsh\\"},
        {"/x/cfg/", "/home/u", "Z:\\x\\cfg\\quillmarsh\\"},
        {nullptr, "/home/u", "Z:\\home\\u\\.config\\quillmarsh\\"},
        {"", "/home/u", "Z:\\home\\u\\.config\\quillmarsh\\"},
        {"relative/cfg", "/home/u", "Z:\\home\\u\\.config\\quillmarsh\\"}, // a relative path is ignored
        {nullptr, nullptr, ""},
        {nullptr, "home/u", ""},
        {"/x/a\\b", "/home/u", ""}, // cannot be named with drive letters
    };
    for (const ConfigCase& row : kCases) {
        // Both variables are restored at the end of each round, so no row sees the values of the
        // row before.
        ScopedVariable configHome("XDG_CONFIG_HOME", row.configHome);
        ScopedVariable home("HOME", row.home);
        EXPECT_EQ(platform::UserConfigFolder("quillmarsh"), row.folder)
            << "XDG_CONFIG_HOME=" << (row.configHome ? row.configHome : "(unset)")
            << " HOME=" << (row.home ? row.home : "(unset)");
    }
    // The drive table is shared by the whole process, so the detected one is put back for later
    // tests.
    platform::SetDrives(platform::DriveTable::Detect());
}

TEST(UserFolders, MakeFoldersCreatesEveryMissingParent)
{
    TempFolder folder;
    EXPECT_FALSE(platform::FolderIsWritable("C:\\a\\b\\c\\"));
    EXPECT_TRUE(platform::MakeFolders("C:\\a\\b\\c\\"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Native("a/b/c")));
    EXPECT_TRUE(platform::FolderIsWritable("C:\\a\\b\\c\\"));
    EXPECT_TRUE(platform::MakeFolders("C:\\a\\b\\c")); // already there

    // A plain file stands where a parent folder is needed, so the folder below it cannot be made.
    folder.Write("file", {1});
    EXPECT_FALSE(platform::MakeFolders("C:\\file\\sub"));
}

} // namespace
