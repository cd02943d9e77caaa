// Files on POSIX in particular: pipes, symbolic links, permission bits and
// names that only a Linux file system can hold.

#include "platform/file_list.h"
#include "platform/files.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::File;

namespace {

TEST(FileReading, APipeIsNoFileAndDoesNotHang)
{
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.Native("pipe.xaf").c_str(), 0600), 0);
    EXPECT_FALSE(File::OpenForReading("C:\\pipe.xaf").IsOpen());
}

TEST(FileReplacing, KeepsTheReplacedFilesPermissions)
{
    TempFolder folder;
    folder.Write("shared.xaf", Bytes(1, 1));
    chmod(folder.Native("shared.xaf").c_str(), 0664);
    File out = File::OpenForReplacing("C:\\shared.xaf");
    out.Write(Bytes(1, 2));
    ASSERT_TRUE(out.Close());
    struct stat info {};
    ASSERT_EQ(stat(folder.Native("shared.xaf").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0664u);
}

TEST(FileReplacing, AnyWriteBitMakesAFileWritable)
{
    TempFolder folder;
    folder.Write("group.xaf", Bytes(1, 1));
    chmod(folder.Native("group.xaf").c_str(), 0464);
    File out = File::OpenForReplacing("C:\\group.xaf");
    EXPECT_TRUE(out.IsOpen());
}

TEST(FileList, FollowsLinksAndLeavesOutBackslashNames)
{
    TempFolder folder;
    for (const char* name : {"b.xaf", "back\\slash.xaf"})
        folder.Write(name, Bytes(1, 0));
    std::filesystem::create_directory(folder.Native("dir"));
    std::filesystem::create_symlink(folder.Native("b.xaf"), folder.Native("link.xaf"));
    std::filesystem::create_directory_symlink(folder.Native("dir"), folder.Native("dirlink"));

    EXPECT_EQ(platform::ListFiles("C:\\", "*.*af"), (std::vector<std::string>{"b.xaf", "link.xaf"}));
    EXPECT_EQ(platform::ListFolders("C:\\"), (std::vector<std::string>{"dir", "dirlink"}));
}

} // namespace
