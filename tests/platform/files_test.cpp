/*
 * Exercises opening, reading, replacing, deleting and listing files on a real temporary folder,
 * which the tested code sees as drive C:. A replacing handle collects its bytes in a temporary
 * file, and the target changes only when Close() succeeds. The replacing tests therefore look at
 * the target's contents and also at the folder's names, where a temporary file left behind would
 * show. Paths given to the platform calls are in Windows form, while the folder helper works on
 * the native side.
 */
#include "platform/file_list.h"
#include "platform/files.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using platform::File;

namespace {

TEST(FileReading, TakesExistingPlainFilesOnly)
{
    TempFolder folder;
    folder.Write("tex.xaf", Bytes(10, 7));
    std::filesystem::create_directory(folder.Native("dir.xaf"));

    EXPECT_TRUE(File::OpenForReading("C:\\tex.xaf").IsOpen());
    EXPECT_TRUE(File::OpenForReading("c:\\\\tex.xaf").IsOpen()) << "doubled separator after a root";
    // The ".." is taken out of the path, so passing through a folder with a file's extension does
    // no harm.
    EXPECT_TRUE(File::OpenForReading("C:\\dir.xaf\\..\\tex.xaf").IsOpen());
    EXPECT_FALSE(File::OpenForReading("C:\\missing.xaf").IsOpen());
    EXPECT_FALSE(File::OpenForReading("C:\\dir.xaf").IsOpen());
    EXPECT_FALSE(File::OpenForReading("C:\\").IsOpen());
    // No drive Q: is set up, so there is no native path to open.
    EXPECT_FALSE(File::OpenForReading("Q:\\tex.xaf").IsOpen());
}

TEST(FileReading, ShortReadAtEndSucceedsAndKeepsTheRest)
{
    TempFolder folder;
    folder.Write("short.xaf", Bytes(3, 9));
    File file = File::OpenForReading("C:\\short.xaf");
    std::vector<std::uint8_t> buffer(8, 0);
    // A value no read here can give, so a count that was never written would show.
    std::size_t obtained = 99;
    // Eight bytes are asked for and three exist: the read succeeds, reports 3 and leaves the other
    // five bytes of the buffer as they were. Callers must look at the count to notice a short
    // file.
    EXPECT_TRUE(file.Read(buffer, &obtained));
    EXPECT_EQ(obtained, 3u);
    EXPECT_EQ(buffer, (std::vector<std::uint8_t>{9, 9, 9, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(file.Read(buffer, &obtained)) << "at the end: success with nothing";
    EXPECT_EQ(obtained, 0u);
    EXPECT_FALSE(file.Write(Bytes(1, 1))) << "a reading handle";
    EXPECT_TRUE(file.Close());
}

TEST(FileReading, NeverOpenedHandleFailsReadsAndClosesQuietly)
{
    // The open fails and gives back a handle that is not open. Its reads and writes fail without
    // touching the buffer, while closing it succeeds as often as asked, because nothing is waiting
    // to be saved.
    File file = File::OpenForReading("C:\\nothing-here");
    std::vector<std::uint8_t> buffer(4, 5);
    EXPECT_FALSE(file.Read(buffer));
    EXPECT_EQ(buffer, Bytes(4, 5));
    EXPECT_FALSE(file.Write(buffer));
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Close());
}

TEST(FileReading, SaysHowBigAndWhyNot)
{
    TempFolder folder;
    folder.Write("tex.xaf", Bytes(1000, 7));
    std::filesystem::create_directory(folder.Native("dir.xaf"));
    const std::string missing = MissingFileReason();
    const std::string isFolder = FolderAsFileReason();
    File file = File::OpenForReading("C:\\tex.xaf");
    EXPECT_EQ(file.Size(), 1000u);
    // An empty reason means that nothing has failed so far; a successful read keeps it empty.
    EXPECT_EQ(file.FailureReason(), "");
    std::vector<std::uint8_t> buffer(10);
    EXPECT_TRUE(file.Read(buffer));
    EXPECT_EQ(file.FailureReason(), "");

    File gone = File::OpenForReading("C:\\missing.xaf");
    // No size at all, which differs from the size 0 of an empty file.
    EXPECT_EQ(gone.Size(), std::nullopt);
    EXPECT_EQ(gone.FailureReason(), missing);
    EXPECT_FALSE(gone.Read(buffer));
    EXPECT_EQ(gone.FailureReason(), missing) << "a read on it keeps the open's reason";
    // The reason belongs to the handle's state and moves along with it, even though no file is
    // open.
    const File moved = std::move(gone);
    EXPECT_EQ(moved.FailureReason(), missing);
    EXPECT_EQ(File::OpenForReading("C:\\dir.xaf").FailureReason(), isFolder);
    // Opening for replacing gives the same reason for a folder as opening for reading does.
    EXPECT_EQ(File::OpenForReplacing("C:\\dir.xaf").FailureReason(), isFolder);
}

TEST(FileReading, IsFileKnowsTheFileUnderAnyName)
{
    TempFolder folder;
    folder.Write("a.xaf", Bytes(1, 1));
    folder.Write("b.xaf", Bytes(1, 1));
    std::filesystem::create_directory(folder.Native("sub"));
    const File file = File::OpenForReading("C:\\a.xaf");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(file.IsFile("C:\\a.xaf"));
    // Another spelling of the same path still leads to the same file, so comparing the path texts
    // would not be enough.
    EXPECT_TRUE(file.IsFile("C:\\sub\\..\\\\a.xaf"));
    EXPECT_FALSE(file.IsFile("C:\\b.xaf")) << "same contents, another file";
    EXPECT_FALSE(file.IsFile("C:\\missing.xaf"));
    // A handle without a file matches nothing, even a path that exists.
    EXPECT_FALSE(File().IsFile("C:\\a.xaf"));
}

TEST(FileReplacing, ResultIsExactlyTheNewBytesOverALongerFile)
{
    TempFolder folder;
    // The old file is far longer than the ten new bytes, so any of its tail left in the result
    // would show.
    folder.Write("out.BMP", Bytes(100000, 1));
    File out = File::OpenForReplacing("C:\\out.BMP");
    ASSERT_TRUE(out.IsOpen());
    EXPECT_TRUE(out.Write(Bytes(10, 2)));
    EXPECT_EQ(folder.Read("out.BMP").size(), 100000u) << "target untouched until closed";
    EXPECT_EQ(platform::ListFiles("C:\\", "*.*"), std::optional<std::vector<std::string>>({"out.BMP"}))
        << "the temporary file is never listed";
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(folder.Read("out.BMP"), Bytes(10, 2));
    // One name only: the temporary file has become the target and nothing else remains.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.BMP"});
}

TEST(FileReplacing, NewFileAppearsOnlyOnClose)
{
    TempFolder folder;
    File out = File::OpenForReplacing("C:\\new.xaf");
    ASSERT_TRUE(out.IsOpen());
    EXPECT_TRUE(out.Write(Bytes(65536, 3)));
    // All bytes are written by now, yet the name must not exist before the close.
    EXPECT_FALSE(platform::FileExists("C:\\new.xaf"));
    EXPECT_TRUE(out.Close());
    EXPECT_TRUE(out.Close()) << "twice: a no-op";
    EXPECT_EQ(folder.Read("new.xaf"), Bytes(65536, 3));
    EXPECT_EQ(platform::ListFiles("C:\\", "*.xaf"), std::optional<std::vector<std::string>>({"new.xaf"}));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"new.xaf"});
}

TEST(FileReplacing, KeepingExistingFilesKeepsOneMadeAfterTheOpen)
{
    // The file turns up between the look that found nothing and the naming.
    TempFolder folder;
    File out = File::OpenForReplacing("C:\\late.BMP");
    ASSERT_TRUE(out.Write(Bytes(3, 2)));
    folder.Write("late.BMP", Bytes(5, 1));
    // With Existing::Keep, the check for an existing file has to happen at the naming itself; a
    // check at the open would have missed this one. The close fails, the newcomer keeps its five
    // bytes and the three new ones are dropped.
    EXPECT_FALSE(out.Close(File::Existing::Keep));
    // Tells a name already in use from other reasons for a failed close.
    EXPECT_TRUE(out.NameTaken());
    EXPECT_EQ(folder.Read("late.BMP"), Bytes(5, 1));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"late.BMP"}) << "nothing left of the new file";

    // The same close on a free name succeeds, so Existing::Keep alone does not cause the refusal.
    File fresh = File::OpenForReplacing("C:\\free.BMP");
    ASSERT_TRUE(fresh.Write(Bytes(3, 2)));
    EXPECT_TRUE(fresh.Close(File::Existing::Keep));
    EXPECT_FALSE(fresh.NameTaken());
    EXPECT_EQ(folder.Read("free.BMP"), Bytes(3, 2));
}

TEST(FileReplacing, AbandonedOrDroppedWritesLeaveTheOldFile)
{
    TempFolder folder;
    folder.Write("keep.xaf", Bytes(5, 3));
    {
        File out = File::OpenForReplacing("C:\\keep.xaf");
        out.Write(Bytes(2, 4));
        // After Abandon() there is nothing left to put in place, so the close succeeds and the old
        // file stays.
        out.Abandon();
        EXPECT_TRUE(out.Close());
    }
    {
        // Destroying the handle without Close() discards the writes. Only an explicit close
        // replaces the target.
        File dropped = File::OpenForReplacing("C:\\keep.xaf");
        dropped.Write(Bytes(2, 4));
    }
    {
        File moved = File::OpenForReplacing("C:\\keep.xaf");
        moved.Write(Bytes(2, 4));
        // The pending write passes to the new handle and the old one is no longer open.
        File other = std::move(moved);
        EXPECT_FALSE(moved.IsOpen());
        // Assigning over a handle with a pending write drops that write, as destroying it would.
        other = File();
    }
    EXPECT_EQ(folder.Read("keep.xaf"), Bytes(5, 3));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"keep.xaf"});
}

TEST(FileReplacing, RefusesReadOnlyFilesFoldersAndMissingFolders)
{
    TempFolder folder;
    folder.Write("locked.xaf", Bytes(5, 3));
    // The flag is cleared again further down, which also shows that the flag alone caused the
    // refusal.
    SetReadOnly(folder.Native("locked.xaf"), true);
    std::filesystem::create_directory(folder.Native("dir.BMP"));

    EXPECT_FALSE(File::OpenForReplacing("C:\\locked.xaf").IsOpen());
    EXPECT_FALSE(File::OpenForReplacing("C:\\dir.BMP").IsOpen());
    EXPECT_FALSE(File::OpenForReplacing("C:\\no-such-folder\\x.BMP").IsOpen());
    EXPECT_FALSE(File::OpenForReplacing("C:\\").IsOpen());
    EXPECT_FALSE(File::OpenForReplacing("Q:\\x.BMP").IsOpen());
    EXPECT_EQ(folder.Read("locked.xaf"), Bytes(5, 3));
    // None of the refused opens may leave a temporary file behind.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir.BMP", "locked.xaf"}));

    SetReadOnly(folder.Native("locked.xaf"), false);
    File out = File::OpenForReplacing("C:\\locked.xaf");
    EXPECT_TRUE(out.Write(Bytes(1, 1)));
    EXPECT_TRUE(out.Close()) << "writable again";
    EXPECT_EQ(folder.Read("locked.xaf"), Bytes(1, 1));
}

TEST(FileReplacing, OnANativePathOf259Characters)
{
    // The longest path the ANSI calls of Windows take (MAX_PATH less its
    // terminating zero): the temporary file beside it must fit as well.
    TempFolder folder;
    // The same path is built twice in step, natively for checking and with C: for the tested code.
    std::filesystem::path native = folder.native();
    std::string program = "C:";
    // Each round adds 41 characters, a separator and 40 letters. Starting below 200, the path ends
    // at 240 at most, which leaves at least 259 - 1 - 240 = 18 for the file's name.
    while (native.string().size() < 200) {
        const std::string name(40, 'd');
        native /= name;
        program += "\\" + name;
    }
    std::filesystem::create_directories(native);
    // The 1 is the separator before the name: a folder path of 220 characters gets a name of 38,
    // and 220 + 1 + 38 = 259.
    const std::string name(259 - 1 - native.string().size(), 'n');
    native /= name;
    program += "\\" + name;
    ASSERT_EQ(native.string().size(), 259u);

    File out = File::OpenForReplacing(program);
    ASSERT_TRUE(out.IsOpen());
    EXPECT_TRUE(out.Write(Bytes(3, 5)));
    EXPECT_TRUE(out.Close());
    // Reads the result back by its native path, without going through the file layer under test.
    std::ifstream in(native, std::ios::binary);
    EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), Bytes(3, 5));
}

TEST(DeleteFile, RemovesAPlainFileOnly)
{
    TempFolder folder;
    folder.Write("a.bmp", {1});
    folder.Write("locked.bmp", {2});
    SetReadOnly(folder.Native("locked.bmp"), true);
    std::filesystem::create_directory(folder.Native("dir.bmp"));

    EXPECT_TRUE(platform::DeleteFile("C:\\a.bmp"));
    EXPECT_FALSE(folder.Exists("a.bmp"));
    EXPECT_FALSE(platform::DeleteFile("C:\\a.bmp")) << "gone already";
    EXPECT_FALSE(platform::DeleteFile("C:\\locked.bmp")) << "read-only, even for root";
    EXPECT_TRUE(folder.Exists("locked.bmp"));
    EXPECT_FALSE(platform::DeleteFile("C:\\dir.bmp"));
    EXPECT_TRUE(folder.Exists("dir.bmp"));
    EXPECT_FALSE(platform::DeleteFile("Q:\\a.bmp"));

    // b.bmp exists and could be deleted, so only the trailing separator can cause the refusal.
    folder.Write("b.bmp", {3});
    EXPECT_FALSE(platform::DeleteFile("C:\\b.bmp\\")) << "a trailing separator names a folder";
    // Once the flag is gone the same file can be deleted; b.bmp and the folder are what remains.
    SetReadOnly(folder.Native("locked.bmp"), false);
    EXPECT_TRUE(platform::DeleteFile("C:\\locked.bmp"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>({"b.bmp", "dir.bmp"}));
}

// The window polls this to follow a folder on Windows: every entry change
// must move it. Changes are spaced by more than the clock's tick, which file
// systems stamp with.
TEST(FolderStamp, MovesWithEachEntryAddedRenamedOrRemoved)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Native("d"));
    std::optional<std::int64_t> last = platform::FolderStampOf("C:\\d");
    ASSERT_TRUE(last.has_value());
    // The order matters: the rename needs the file added first, and the removal needs the name the
    // rename gave it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a file added", [&] { folder.Write("d/a.xaf", {1}); }},
        {"a file renamed", [&] { std::filesystem::rename(folder.Native("d/a.xaf"), folder.Native("d/b.xaf")); }},
        {"a folder added", [&] { std::filesystem::create_directory(folder.Native("d/sub")); }},
        {"a file removed", [&] { std::filesystem::remove(folder.Native("d/b.xaf")); }},
    };
    for (const auto& [what, change] : changes) {
        // The wait comes before every change, the first included, so that the change cannot fall
        // into the same clock tick as the stamp it is compared with.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        change();
        const std::optional<std::int64_t> now = platform::FolderStampOf("C:\\d");
        ASSERT_TRUE(now.has_value()) << what;
        EXPECT_NE(*now, *last) << what;
        // Each change is compared with the stamp just before it, so one change that moves nothing
        // cannot hide behind an earlier one.
        last = now;
    }
    // A plain file has a modification time too, but asking for its folder stamp must give nothing.
    folder.Write("f.xaf", {1});
    EXPECT_FALSE(platform::FolderStampOf("C:\\f.xaf").has_value()) << "a file is no folder";
    std::filesystem::remove_all(folder.Native("d"));
    EXPECT_FALSE(platform::FolderStampOf("C:\\d").has_value()) << "gone";
}

TEST(FileList, ListsMatchingPlainFilesSorted)
{
    TempFolder folder;
    for (const char* name : {"b.xaf", "A.XAF", "c.xaf.BMP", ".hidden.xaf", "noext"})
        folder.Write(name, Bytes(1, 0));
    std::filesystem::create_directory(folder.Native("dir.xaf"));
    std::filesystem::create_directory(folder.Native(".hidden-dir"));
    std::filesystem::create_directory(folder.Native("Sub"));

    // Matching ignores case, so A.XAF is found. c.xaf.BMP is not, because the pattern has to reach
    // the end of the name.
    EXPECT_EQ(platform::ListFiles("C:\\", "*.*af"), (std::vector<std::string>{"A.XAF", "b.xaf"}));
    EXPECT_EQ(platform::ListFiles("C:", "*.bmp"), std::vector<std::string>{"c.xaf.BMP"});
    // "*.*" also takes a name without a dot, as Windows does. The name starting with a dot and the
    // folders are left out.
    EXPECT_EQ(platform::ListFiles("C:\\", "*.*"), (std::vector<std::string>{"A.XAF", "b.xaf", "c.xaf.BMP", "noext"}));
    EXPECT_EQ(platform::ListFiles("C:\\Sub", "*.*"), std::vector<std::string>{}) << "empty, not unreadable";
    EXPECT_FALSE(platform::ListFiles("C:\\missing", "*.*").has_value());
    EXPECT_FALSE(platform::ListFiles("C:\\b.xaf", "*.*").has_value()) << "a file is no folder";
    // The order ignores case: by byte values "Sub" would come before "dir.xaf". The folder
    // starting with a dot is not listed.
    EXPECT_EQ(platform::ListFolders("C:\\"), (std::vector<std::string>{"dir.xaf", "Sub"}));
}

TEST(FileList, TellsFilesFromFolders)
{
    TempFolder folder;
    folder.Write("plain", Bytes(1, 0));
    EXPECT_TRUE(platform::FileExists("C:\\plain"));
    EXPECT_FALSE(platform::FileExists("C:\\"));
    EXPECT_TRUE(platform::FolderExists("C:\\"));
    // The bare drive counts as its root folder, with or without the separator.
    EXPECT_TRUE(platform::FolderExists("C:"));
    EXPECT_FALSE(platform::FolderExists("C:\\plain"));
    EXPECT_FALSE(platform::FolderExists("Q:\\"));
}

} // namespace
