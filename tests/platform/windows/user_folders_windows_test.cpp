// On Windows a program whose folder cannot be written keeps its files in %APPDATA%.

#include "platform/user_folders.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(UserConfigFolder, TheRoamingApplicationDataFolder)
{
    TempFolder folder;
    // Copied into a string at once, since changing the environment may invalidate the pointer
    // getenv returned.
    const std::string before = std::getenv("APPDATA") ? std::getenv("APPDATA") : "";
    _putenv_s("XDG_CONFIG_HOME", "C:\\cfg"); // Linux's variable means nothing here
    _putenv_s("APPDATA", folder.Native("Roaming").c_str());
    // The native folder comes back in the program's path form, with a capital first letter and a
    // closing backslash.
    EXPECT_EQ(platform::UserConfigFolder("quillmarsh"), "C:\\Roaming\\Quillmarsh\\");
    // An empty value removes the variable on Windows, so this is the case without APPDATA.
    _putenv_s("APPDATA", "");
    EXPECT_EQ(platform::UserConfigFolder("quillmarsh"), "");
    _putenv_s("APPDATA", before.c_str());
    _putenv_s("XDG_CONFIG_HOME", "");
}

TEST(UserFolders, MakeFoldersCreatesEveryMissingParent)
{
    TempFolder folder;
    EXPECT_FALSE(platform::FolderIsWritable("C:\\a\\b\\c\\"));
    EXPECT_TRUE(platform::MakeFolders("C:\\a\\b\\c\\"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Native("a/b/c")));
    EXPECT_TRUE(platform::FolderIsWritable("C:\\a\\b\\c\\"));
    // Folders that already exist count as success, with or without the last backslash.
    EXPECT_TRUE(platform::MakeFolders("C:\\a\\b\\c"));

    EXPECT_TRUE(std::filesystem::is_empty(folder.Native("a/b/c"))); // the probe went again

    // A file standing where a parent folder is needed makes the call fail.
    folder.Write("file", {1});
    EXPECT_FALSE(platform::MakeFolders("C:\\file\\sub"));
}

} // namespace
