#include "platform/file_list.h"
#include "platform/files.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::File;

namespace {

std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t value)
{
    return std::vector<std::uint8_t>(count, value);
}

TEST(FileReading, TakesExistingPlainFilesOnly)
{
    TempFolder folder;
    folder.Write("tex.xaf", Bytes(10, 7));
    std::filesystem::create_directory(folder.Native("dir.xaf"));
    ASSERT_EQ(mkfifo(folder.Native("pipe.xaf").c_str(), 0600), 0);

    EXPECT_TRUE(File::OpenForReading("C:\\tex.xaf").IsOpen());
    EXPECT_TRUE(File::OpenForReading("c:\\\\tex.xaf").IsOpen()) << "doubled separator after a root";
    EXPECT_FALSE(File::OpenForReading("C:\\missing.xaf").IsOpen());
    EXPECT_FALSE(File::OpenForReading("C:\\dir.xaf").IsOpen());
    EXPECT_FALSE(File::OpenForReading("C:\\pipe.xaf").IsOpen()) << "must neither open nor hang";
    EXPECT_FALSE(File::OpenForReading("Q:\\tex.xaf").IsOpen());
}

TEST(FileReading, ShortReadAtEndSucceedsAndKeepsTheRest)
{
    TempFolder folder;
    folder.Write("short.xaf", Bytes(3, 9));
    File file = File::OpenForReading("C:\\short.xaf");
    std::vector<std::uint8_t> buffer(8, 0);
    std::size_t obtained = 99;
    EXPECT_TRUE(file.Read(buffer, &obtained));
    EXPECT_EQ(obtained, 3u);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{9, 9, 9, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(file.Read(buffer, &obtained)) << "at the end: success with nothing";
    EXPECT_EQ(obtained, 0u);
    EXPECT_TRUE(file.Close());
}

TEST(FileReading, NeverOpenedHandleFailsReadsAndClosesQuietly)
{
    File file = File::OpenForReading("C:\\nothing-here");
    std::vector<std::uint8_t> buffer(4, 5);
    EXPECT_FALSE(file.Read(buffer));
    EXPECT_EQ(buffer, Bytes(4, 5));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close());
}

TEST(FileReplacing, ResultIsExactlyTheNewBytesOverALongerFile)
{
    TempFolder folder;
    folder.Write("out.BMP", Bytes(100000, 1));
    File out = File::OpenForReplacing("C:\\out.BMP");
    ASSERT_TRUE(out.IsOpen());
    EXPECT_TRUE(out.Write(Bytes(10, 2)));
    EXPECT_EQ(folder.Read("out.BMP").size(), 100000u) << "target untouched until closed";
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(folder.Read("out.BMP"), Bytes(10, 2));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.BMP"});
}

TEST(FileReplacing, AbandonedOrDroppedWritesLeaveTheOldFile)
{
    TempFolder folder;
    folder.Write("keep.xaf", Bytes(5, 3));
    {
        File out = File::OpenForReplacing("C:\\keep.xaf");
        out.Write(Bytes(2, 4));
        out.Abandon();
        EXPECT_TRUE(out.Close());
    }
    {
        File dropped = File::OpenForReplacing("C:\\keep.xaf");
        dropped.Write(Bytes(2, 4));
    }
    EXPECT_EQ(folder.Read("keep.xaf"), Bytes(5, 3));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"keep.xaf"});
}

TEST(FileReplacing, RefusesReadOnlyFilesFoldersAndMissingFolders)
{
    TempFolder folder;
    folder.Write("locked.xaf", Bytes(5, 3));
    chmod(folder.Native("locked.xaf").c_str(), 0444);
    std::filesystem::create_directory(folder.Native("dir.BMP"));

    EXPECT_FALSE(File::OpenForReplacing("C:\\locked.xaf").IsOpen());
    EXPECT_FALSE(File::OpenForReplacing("C:\\dir.BMP").IsOpen());
    EXPECT_FALSE(File::OpenForReplacing("C:\\no-such-folder\\x.BMP").IsOpen());
    EXPECT_FALSE(File::OpenForReplacing("C:\\").IsOpen());
    EXPECT_EQ(folder.Read("locked.xaf"), Bytes(5, 3));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir.BMP", "locked.xaf"}));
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

TEST(FileList, ListsMatchingPlainFilesSorted)
{
    TempFolder folder;
    for (const char* name : {"b.xaf", "A.XAF", "c.xaf.BMP", ".hidden.xaf", "back\\slash.xaf", "noext"})
        folder.Write(name, Bytes(1, 0));
    std::filesystem::create_directory(folder.Native("dir.xaf"));
    std::filesystem::create_symlink(folder.Native("b.xaf"), folder.Native("link.xaf"));

    EXPECT_EQ(platform::ListFiles("C:\\", "*.*af"), (std::vector<std::string>{"A.XAF", "b.xaf", "link.xaf"}));
    EXPECT_EQ(platform::ListFiles("C:", "*.bmp"), std::vector<std::string>{"c.xaf.BMP"});
    EXPECT_EQ(platform::ListFiles("C:\\", "*.*")->size(), 5u);
    EXPECT_FALSE(platform::ListFiles("C:\\missing", "*.*").has_value());
    EXPECT_EQ(platform::ListFolders("C:\\"), std::vector<std::string>{"dir.xaf"});
}

TEST(FileList, TellsFilesFromFolders)
{
    TempFolder folder;
    folder.Write("plain", Bytes(1, 0));
    EXPECT_TRUE(platform::FileExists("C:\\plain"));
    EXPECT_FALSE(platform::FileExists("C:\\"));
    EXPECT_TRUE(platform::FolderExists("C:\\"));
    EXPECT_TRUE(platform::FolderExists("C:"));
    EXPECT_FALSE(platform::FolderExists("C:\\plain"));
    EXPECT_FALSE(platform::FolderExists("Q:\\"));
}

} // namespace
