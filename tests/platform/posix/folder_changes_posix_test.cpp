// The stop signals while a folder watch exists: caught, told by Wait, and
// handed back to what handled them before once the watch is gone.

#include "platform/folder_changes.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>
#include <signal.h>

using platform::FolderChanges;

namespace {

TEST(FolderChanges, SigintAndSigtermWakeTheWaitAsAStop)
{
    TempFolder folder;
    for (const int stop : {SIGINT, SIGTERM}) {
        // Ignored before, as in a job started in the background of a script.
        struct sigaction ignored {};
        ignored.sa_handler = SIG_IGN;
        struct sigaction before {};
        ASSERT_EQ(sigaction(stop, &ignored, &before), 0);
        {
            std::string whyNot;
            const std::unique_ptr<FolderChanges> changes = FolderChanges::Watch({"C:\\"}, whyNot);
            ASSERT_TRUE(changes) << whyNot;
            std::string second;
            EXPECT_FALSE(FolderChanges::Watch({"C:\\"}, second)) << "one watch holds the stop signals";
            ASSERT_EQ(raise(stop), 0);
            std::vector<FolderChanges::Change> changed;
            EXPECT_EQ(changes->Wait(std::chrono::seconds(5), changed), FolderChanges::Wake::Stop) << stop;
        }
        struct sigaction after {};
        ASSERT_EQ(sigaction(stop, &before, &after), 0);
        EXPECT_EQ(after.sa_handler, SIG_IGN) << "signal " << stop << " given back";
    }
}

} // namespace
