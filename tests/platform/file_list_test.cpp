// Whether a folder can be opened as a list, on every system; folders that
// deny this process are made in the tests of each system.

#include "platform/file_list.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

using platform::FolderAccess;

namespace {

TEST(FolderAccess, ReadableFoldersAndMissingOnes)
{
    TempFolder folder;
    folder.Write("plain", Bytes(1, 0));
    std::filesystem::create_directories(folder.Native("Sub/deeper"));
    // A plain file and an unknown drive count as Missing, just like a folder that is not there.
    // "C:" without a separator means the drive's root.
    const struct {
        const char* folder;
        FolderAccess expected;
    } cases[] = {
        {"C:\\", FolderAccess::Readable},
        {"C:", FolderAccess::Readable},
        {"C:\\Sub\\deeper", FolderAccess::Readable},
        {"C:\\missing", FolderAccess::Missing},
        {"C:\\missing\\deeper", FolderAccess::Missing},
        {"C:\\plain", FolderAccess::Missing},
        {"Q:\\", FolderAccess::Missing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FolderAccessOf(c.folder), c.expected) << c.folder;
}

TEST(FolderAccess, NearestReadableFolderClimbsToOneThatIsThere)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Native("a/b"));
    EXPECT_EQ(platform::NearestReadableFolder("C:\\a\\b"), "C:\\a\\b");
    // Two levels are absent here, so the climb has to go on past the first missing parent.
    EXPECT_EQ(platform::NearestReadableFolder("C:\\a\\gone\\deeper"), "C:\\a");
    // The drive's root is the last stop on a drive that exists.
    EXPECT_EQ(platform::NearestReadableFolder("C:\\gone"), "C:\\");
    // Q: has not even a root to climb to, so the answer moves to another drive.
    EXPECT_EQ(platform::NearestReadableFolder("Q:\\gone"), "Z:\\") << "no such drive";
}

} // namespace
