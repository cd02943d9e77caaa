/*
 * Makes real changes on disk and checks what a folder watch tells of them. Folders to be watched
 * must exist before Watch, which otherwise gives nothing and says why in whyNot. Changes are then
 * gathered by calling Wait repeatedly through NamesTold, as several saves need not arrive in one
 * round. A told name is tied to its folder by that folder's place in the list given to Watch.
 */
#include "platform/folder_changes.h"

#include "platform/files.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace {

using platform::FolderChanges;
using std::chrono::milliseconds;

// The names told for folder `index` until `wanted` are all among them or
// nothing more comes for a while; a lost count ("") stands for anything.
std::set<std::string> NamesTold(FolderChanges& changes, std::size_t index, const std::set<std::string>& wanted)
{
    std::set<std::string> told;
    // 50 waits of 100 ms bound the loop at about five seconds when nothing comes; a round that
    // times out is simply followed by the next.
    for (int wait = 0; wait < 50; ++wait) {
        std::vector<FolderChanges::Change> changed;
        const FolderChanges::Wake woken = changes.Wait(milliseconds(100), changed);
        EXPECT_NE(woken, FolderChanges::Wake::Stop);
        for (const FolderChanges::Change& change : changed)
            if (change.folder == index)
                told.insert(change.name);
        // std::includes needs both ranges sorted, which sets are, and lets extra names through,
        // such as .part from before the rename.
        if (told.contains("") || std::includes(told.begin(), told.end(), wanted.begin(), wanted.end()))
            break;
    }
    return told;
}

// Saves as editors make them, each told under its name, in the folder it was made in.
TEST(FolderChanges, TellsOfSavesByName)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Native("paint"));
    std::filesystem::create_directories(folder.Native("other"));
    folder.Write("paint/in place.bmp", Bytes(10, 1));
    std::string whyNot;
    // The order sets the indexes used below: other is 0, paint is 1. The backslash ending the
    // second path must make no difference.
    const std::unique_ptr<FolderChanges> changes = FolderChanges::Watch({"C:\\other", "C:\\paint\\"}, whyNot);
    ASSERT_TRUE(changes) << whyNot;

    std::vector<FolderChanges::Change> none;
    EXPECT_EQ(changes->Wait(milliseconds(0), none), FolderChanges::Wake::TimedOut);
    EXPECT_TRUE(none.empty());

    folder.Write("paint/in place.bmp", Bytes(20, 2));
    folder.Write("paint/.part", Bytes(30, 3));
    std::filesystem::rename(folder.Native("paint/.part"), folder.Native("paint/renamed.bmp"));
    folder.Write("paint/new.bmp", Bytes(5, 4));
    const std::set<std::string> wanted{"in place.bmp", "renamed.bmp", "new.bmp"};
    const std::set<std::string> told = NamesTold(*changes, 1, wanted);
    EXPECT_TRUE(told.contains("") || std::includes(told.begin(), told.end(), wanted.begin(), wanted.end()))
        << "told: " << testing::PrintToString(told);

    folder.Write("other/x.bmp", Bytes(5, 4));
    EXPECT_TRUE(NamesTold(*changes, 0, {"x.bmp"}).contains("x.bmp")) << "the first folder's index";
}

TEST(FolderChanges, AFolderThatCannotBeWatchedIsNamed)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.Native("here"));
    std::string whyNot;
    EXPECT_FALSE(FolderChanges::Watch({"C:\\here", "C:\\missing"}, whyNot));
    EXPECT_NE(whyNot.find("missing"), std::string::npos) << whyNot;
}

} // namespace
