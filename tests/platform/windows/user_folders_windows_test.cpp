// On Windows a program keeps its files in its own folder: no configuration folder.

#include "platform/user_folders.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(UserConfigFolder, NoneOnWindowsWhateverTheEnvironment)
{
    _putenv_s("XDG_CONFIG_HOME", "C:\\cfg");
    EXPECT_EQ(platform::UserConfigFolder("quillmarsh"), "");
    _putenv_s("XDG_CONFIG_HOME", "");
}

TEST(UserFolders, MakeFoldersCreatesEveryMissingParent)
{
    TempFolder folder;
    EXPECT_FALSE(platform::FolderIsWritable("C:\\a\\b\\c\\"));
    EXPECT_TRUE(platform::MakeFolders("C:\\a\\b\\c\\"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Native("a/b/c")));
    EXPECT_TRUE(platform::FolderIsWritable("C:\\a\\b\\c\\"));
    EXPECT_TRUE(platform::MakeFolders("C:\\a\\b\\c"));

    folder.Write("file", {1});
    EXPECT_FALSE(platform::MakeFolders("C:\\file\\sub"));
}

} // namespace
