// Files on Windows in particular: devices, attributes and the replace call.

#include "platform/file_list.h"
#include "platform/files.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <windows.h>

// windows.h maps DeleteFile to DeleteFileA, which would hide platform::DeleteFile.
#undef DeleteFile

using platform::File;

namespace {

// For a missing file this returns INVALID_FILE_ATTRIBUTES, which has all bits set, so a test for a
// single bit would pass. Rule that value out first where the file may be missing.
DWORD Attributes(const std::string& native)
{
    return GetFileAttributesA(native.c_str());
}

TEST(FileReading, ADeviceIsNoFile)
{
    TempFolder folder;
    EXPECT_FALSE(File::OpenForReading("C:\\NUL").IsOpen()) << "NUL names the device in any folder";
    // No folder "sub" is made here. Once the ".." is resolved the path is C:\CON, the console
    // device, so the check has to look at the resolved name.
    EXPECT_FALSE(File::OpenForReading("C:\\sub\\..\\CON").IsOpen());
}

TEST(FileList, LeavesOutHiddenAndSystemFiles)
{
    TempFolder folder;
    for (const char* name : {"plain.xaf", "hidden.xaf", "system.xaf"})
        folder.Write(name, Bytes(1, 0));
    std::filesystem::create_directory(folder.Native("hidden-dir"));
    std::filesystem::create_directory(folder.Native("dir"));
    ASSERT_TRUE(SetFileAttributesA(folder.Native("hidden.xaf").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesA(folder.Native("system.xaf").c_str(), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(SetFileAttributesA(folder.Native("hidden-dir").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY));
    ASSERT_TRUE(Attributes(folder.Native("hidden.xaf")) & FILE_ATTRIBUTE_HIDDEN) << "the file system keeps attributes";

    // Either attribute alone is enough to leave a file out: hidden.xaf and system.xaf carry one
    // each. Folders are listed apart, without the hidden one.
    EXPECT_EQ(platform::ListFiles("C:\\", "*.xaf"), std::optional<std::vector<std::string>>({"plain.xaf"}));
    EXPECT_EQ(platform::ListFolders("C:\\"), std::optional<std::vector<std::string>>({"dir"}));
}

TEST(FileReplacing, TheTemporaryFileIsHiddenAndTheResultIsNot)
{
    TempFolder folder;
    folder.Write("old.BMP", Bytes(4, 1));
    // One target exists already and the other does not, so both replacing a file and creating one
    // are covered.
    for (const char* name : {"old.BMP", "new.BMP"}) {
        File out = File::OpenForReplacing(std::string("C:\\") + name);
        ASSERT_TRUE(out.IsOpen());
        std::vector<std::string> temporary = folder.Names();
        // old.BMP is there in both rounds; with it taken out, the one name left is the temporary
        // file.
        std::erase(temporary, "old.BMP");
        ASSERT_EQ(temporary.size(), 1u) << name;
        EXPECT_TRUE(Attributes(folder.Native(temporary.front())) & FILE_ATTRIBUTE_HIDDEN) << name;
        EXPECT_TRUE(out.Write(Bytes(2, 2)));
        EXPECT_TRUE(out.Close());
        // The content was written to a hidden file, and a rename keeps attributes, so the finished
        // file must be checked for a hidden attribute left behind.
        const DWORD attributes = Attributes(folder.Native(name));
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << name;
        EXPECT_FALSE(attributes & FILE_ATTRIBUTE_HIDDEN) << name;
        EXPECT_EQ(folder.Read(name), Bytes(2, 2));
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"new.BMP", "old.BMP"}));
}

// Windows refuses to replace a file that a handle without delete sharing
// holds; the engine checks IsFile first for just this reason.
TEST(FileReplacing, ATargetHeldOpenIsNotReplaced)
{
    TempFolder folder;
    folder.Write("busy.xaf", Bytes(5, 1));
    // Stays open until after the other file's Close, since it is this handle that blocks the
    // replacing.
    File reader = File::OpenForReading("C:\\busy.xaf");
    ASSERT_TRUE(reader.IsOpen());
    // Opening succeeds although the target is held, because the new bytes go to a temporary file.
    // The target is touched only in Close, so that is where the failure shows; callers must check
    // what Close returns.
    File out = File::OpenForReplacing("C:\\busy.xaf");
    ASSERT_TRUE(out.IsOpen());
    EXPECT_TRUE(out.Write(Bytes(2, 2)));
    EXPECT_FALSE(out.Close());
    EXPECT_TRUE(reader.Close());
    // The five old bytes are still there, not the two new ones: a failed replacement leaves the
    // target as it was.
    EXPECT_EQ(folder.Read("busy.xaf"), Bytes(5, 1));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"busy.xaf"}) << "no temporary file left";
}

TEST(FileReplacing, AReadOnlyAttributeAloneRefuses)
{
    TempFolder folder;
    folder.Write("ro.xaf", Bytes(1, 1));
    ASSERT_TRUE(SetFileAttributesA(folder.Native("ro.xaf").c_str(), FILE_ATTRIBUTE_READONLY));
    // Refused at opening, before anything is written, unlike a target held open, which fails only
    // at Close.
    EXPECT_FALSE(File::OpenForReplacing("C:\\ro.xaf").IsOpen());
    EXPECT_FALSE(platform::DeleteFile("C:\\ro.xaf"));
    EXPECT_TRUE(folder.Exists("ro.xaf"));
    // Windows does not delete a file with the read-only attribute, so it is taken off again before
    // the test ends.
    ASSERT_TRUE(SetFileAttributesA(folder.Native("ro.xaf").c_str(), FILE_ATTRIBUTE_NORMAL));
}

TEST(FileReading, IsFileIgnoresCase)
{
    TempFolder folder;
    folder.Write("plane.xaf", Bytes(1, 1));
    const File file = File::OpenForReading("C:\\plane.xaf");
    // Both the drive letter and the name differ in case from the path the file was opened by.
    EXPECT_TRUE(file.IsFile("c:\\PLANE.XAF"));
}

} // namespace
