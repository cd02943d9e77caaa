// What starting a program means on POSIX in particular: descriptors and zombies.

#include "platform/process.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::ChildProcess;

namespace {

TEST(ChildProcess, OurOpenFilesStayOurs)
{
    TempFolder folder;
    folder.Write("held.txt", {1});
    const int held = open(folder.Native("held.txt").c_str(), O_RDONLY); // no O_CLOEXEC
    ASSERT_GE(held, 3);
    ASSERT_LT(held, 10); // the shell keeps its own below 10 free
    const std::string out = folder.Native("out.txt");
    const std::string probe = "if [ -e /dev/fd/" + std::to_string(held) + " ]; then echo open; else echo closed; fi > \"$0\"";
    std::optional<ChildProcess> child = ChildProcess::Start({"/bin/sh", "-c", probe, out});
    close(held);
    ASSERT_TRUE(child.has_value());
    EXPECT_TRUE(child->WaitFor(-1));
    EXPECT_EQ(folder.Read("out.txt"), (std::vector<std::uint8_t>{'c', 'l', 'o', 's', 'e', 'd', '\n'}));
}

TEST(ChildProcess, ShellSeesTheArgumentsUnexpanded)
{
    TempFolder folder;
    const std::string out = folder.Native("out.txt");
    std::optional<ChildProcess> child = ChildProcess::Start(
        {"/bin/sh", "-c", "printf '%s\\n' \"$@\" > \"$0\"", out, "$HOME", "*", "a b"});
    ASSERT_TRUE(child.has_value());
    EXPECT_TRUE(child->WaitFor(-1));
    const std::vector<std::uint8_t> bytes = folder.Read("out.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "$HOME\n*\na b\n");
}

TEST(ChildProcess, ASignalGivesExitCodeMinusOne)
{
    std::optional<ChildProcess> child = ChildProcess::Start({"/bin/sh", "-c", "kill -TERM $$"});
    ASSERT_TRUE(child.has_value());
    EXPECT_TRUE(child->WaitFor(-1));
    EXPECT_EQ(child->ExitCode(), -1);
}

// True once no child of this process is left, running or a zombie, looking
// without reaping any: only ChildProcess itself may reap.
bool AllChildrenGone()
{
    for (int slice = 0; slice < 200; ++slice) {
        siginfo_t info {};
        if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD)
            return true;
        usleep(50000);
    }
    return false;
}

TEST(ChildProcess, NoChildIsLeftBehind)
{
    std::optional<ChildProcess> waited = ChildProcess::Start({"/bin/true"});
    ASSERT_TRUE(waited.has_value());
    ChildProcess moved = std::move(*waited);
    EXPECT_TRUE(moved.WaitFor(-1));
    {
        std::optional<ChildProcess> dropped = ChildProcess::Start({"/bin/sleep", "0.2"});
        ASSERT_TRUE(dropped.has_value());
        ASSERT_FALSE(dropped->WaitFor(0));
    } // dropped while running: it runs on and is reaped once it ends
    EXPECT_TRUE(AllChildrenGone());
}

} // namespace
