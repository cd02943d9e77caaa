// The Recycle Bin: a replaced file must land there, never be deleted for good.

#include "platform/trash.h"
#include "tests/recycle_bin.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

using platform::MoveToTrash;
using platform::TrashOutcome;

namespace {

TEST(Trash, AFileGoesToTheRecycleBin)
{
    TempFolder folder;
    folder.Write("plane.xaf", Bytes(16, 7));
    // The bin may already hold other items, so the test compares counts before and after.
    const long long before = RecycleBinOf(folder.Native("plane.xaf")).items;
    ASSERT_GE(before, 0) << "the scratch folder's drive has a Recycle Bin";

    // TempFolder maps C: to the scratch folder, so this names the file written above.
    const TrashOutcome outcome = MoveToTrash("C:\\plane.xaf");

    EXPECT_EQ(outcome.kind, TrashOutcome::Kind::Moved) << outcome.reason;
    EXPECT_FALSE(std::filesystem::exists(folder.Native("plane.xaf")));
    EXPECT_EQ(RecycleBinOf(folder.Native("")).items, before + 1);
}

TEST(Trash, NothingToMoveIsGone)
{
    TempFolder folder;
    // A missing file and a missing parent folder both count as Gone, not as Failed.
    for (const char* path : {"C:\\missing.xaf", "C:\\no-folder\\missing.xaf"}) {
        const TrashOutcome outcome = MoveToTrash(path);
        EXPECT_EQ(outcome.kind, TrashOutcome::Kind::Gone) << path << ": " << outcome.reason;
    }
}

TEST(Trash, AFileHeldOpenStaysWhereItIs)
{
    TempFolder folder;
    folder.Write("held.xaf", Bytes(16, 7));
    // Share mode 0 refuses every other open, for deletion too, until the handle is closed.
    HANDLE held = CreateFileA(folder.Native("held.xaf").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const TrashOutcome outcome = MoveToTrash("C:\\held.xaf");
    // Closed before the checks, because the TempFolder destructor could not delete a file that is
    // still held open.
    CloseHandle(held);

    EXPECT_EQ(outcome.kind, TrashOutcome::Kind::Failed);
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_TRUE(std::filesystem::exists(folder.Native("held.xaf")));
}

} // namespace
