// What starting a program means on POSIX in particular: descriptors and zombies.

#include "platform/process.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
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
    // Whatever its number: the shell's own descriptors point elsewhere.
    const std::string out = folder.Native("out.txt");
    // $$ is the shell's own process id, so ls lists the shell's descriptors and not its own; $0 is
    // the argument after the script, here the path of out.txt. The pattern's closing $ ties the
    // match to the end of the link's target.
    const std::string probe =
        "if ls -l /proc/$$/fd | grep -q 'held\\.txt$'; then echo open; else echo closed; fi > \"$0\"";
    std::optional<ChildProcess> child = ChildProcess::Start({"/bin/sh", "-c", probe, out});
    // Closed only after Start, so that the file is open when the child is made; closed earlier, it
    // could not be inherited and the test would prove nothing.
    close(held);
    ASSERT_TRUE(child.has_value());
    EXPECT_TRUE(child->WaitFor(-1));
    EXPECT_EQ(folder.Read("out.txt"), (std::vector<std::uint8_t>{'c', 'l', 'o', 's', 'e', 'd', '\n'}));
}

TEST(ChildProcess, ShellSeesTheArgumentsUnexpanded)
{
    TempFolder folder;
    const std::string out = folder.Native("out.txt");
    // The first argument after the script becomes $0 and the other three "$@"; printf repeats its
    // format for each, giving one line apiece. Put unquoted into a shell line, $HOME and * would
    // be expanded and "a b" would come out as two lines.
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
    // A killed shell has no exit code of its own, so -1 stands for it, not the 143 (128 + 15) a
    // shell would report.
    EXPECT_EQ(child->ExitCode(), -1);
}

// Failures only a POSIX system has: scripts and permission bits.
TEST(ChildProcess, ScriptsAndPermissionsSayWhy)
{
    TempFolder folder;
    // The detail expected below is the interpreter's path alone, without the space after #! or the
    // -x argument.
    const std::string text = "#! /no/such/interpreter -x\necho hi\n";
    folder.Write("script", std::vector<std::uint8_t>(text.begin(), text.end()));
    folder.Write("plain text", {'e', 'c', 'h', 'o', '\n'});
    std::filesystem::copy_file("/bin/true", folder.Native("true"));
    ASSERT_EQ(chmod(folder.Native("script").c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.Native("plain text").c_str(), 0755), 0);
    // copy_file brings the run permission along, so it is taken away here; even root cannot run a
    // file with no execute bit.
    ASSERT_EQ(chmod(folder.Native("true").c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::string program;
        platform::StartFailure reason;
        std::string detail;
    };
    const Case cases[] = {
        {"script with a missing interpreter", folder.Native("script"), platform::StartFailure::InterpreterMissing,
            "/no/such/interpreter"},
        {"runnable text without #!", folder.Native("plain text"), platform::StartFailure::NotAProgram, ""},
        {"program without permission to run", folder.Native("true"), platform::StartFailure::NotAProgram, ""},
        {"a file taken for a folder", folder.Native("true") + "/x", platform::StartFailure::NoSuchFile, ""},
    };
    for (const Case& row : cases) {
        // Fresh for each row, so that a reason left by the row before cannot satisfy the checks.
        platform::StartError why;
        EXPECT_FALSE(ChildProcess::Start({row.program, "arg"}, {}, &why).has_value()) << row.name;
        EXPECT_EQ(why.reason, row.reason) << row.name;
        EXPECT_EQ(why.detail, row.detail) << row.name;
    }
}

// True once no child of this process is left, running or a zombie, looking
// without reaping any: only ChildProcess itself may reap.
bool AllChildrenGone()
{
    // 200 looks with 50 ms between them give a child about ten seconds to end and be reaped.
    for (int slice = 0; slice < 200; ++slice) {
        siginfo_t info {};
        // waitid returns 0 both while a child still runs and for a zombie, which WNOWAIT leaves in
        // place; -1 with ECHILD means no child exists at all.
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
        // Stops the test if sleep has already ended, since the drop below must happen while the
        // child runs.
        ASSERT_FALSE(dropped->WaitFor(0));
    } // dropped while running: it runs on and is reaped once it ends
    EXPECT_TRUE(AllChildrenGone());
}

} // namespace
