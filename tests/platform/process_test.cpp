#include "platform/files.h"
#include "platform/process.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::ChildProcess;
using platform::SplitCommandLine;

namespace {

using Arguments = std::vector<std::string>;

struct Split {
    const char* line;
    Arguments arguments;
};

class SplitCommandLineTest : public testing::TestWithParam<Split> {};

TEST_P(SplitCommandLineTest, Splits)
{
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().arguments) << "line: " << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Rows, SplitCommandLineTest, testing::Values(
    Split{"", {}},
    Split{" \t ", {}},
    Split{"tool.exe", {"tool.exe"}},
    Split{"  tool.exe \t a   b\t", {"tool.exe", "a", "b"}},
    Split{R"("C:\My Tools\edit.exe" "Z:\home\me\my skins\a.bmp")", {R"(C:\My Tools\edit.exe)", R"(Z:\home\me\my skins\a.bmp)"}},
    // The program keeps every backslash and drops quotes wherever they are.
    Split{R"(C:\a\"b c"\d\\" x)", {R"(C:\a\b c\d\\ x)"}},
    Split{R"(C:\x\ C:\y\)", {R"(C:\x\)", R"(C:\y\)"}},
    Split{R"(p a"b c"d "" "e")", {"p", "ab cd", "", "e"}},
    Split{R"(p \\\\"quoted two" \\\"literal)", {"p", R"(\\quoted two)", R"(\"literal)"}},
    Split{R"(p a\\b a\\\b\ "\\")", {"p", R"(a\\b)", R"(a\\\b\)", R"(\)"}},
    Split{R"(p "a""b")", {"p", "ab"}},
    Split{R"(p "unterminated tail)", {"p", "unterminated tail"}},
    Split{R"(p \"a b\")", {"p", R"("a)", R"(b")"}}));

// The arguments a child received, one per line, as its shell saw them.
std::string RunRecording(const TempFolder& folder, const Arguments& extra)
{
    const std::string out = folder.Native("out.txt");
    Arguments arguments{"/bin/sh", "-c", "printf '%s\\n' \"$@\" > \"$0\"", out};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::optional<ChildProcess> child = ChildProcess::Start(arguments);
    if (!child || !child->WaitFor(-1))
        return "not run";
    const std::vector<std::uint8_t> bytes = folder.Read("out.txt");
    return {bytes.begin(), bytes.end()};
}

TEST(ChildProcess, ArgumentsArriveExactlyAsGiven)
{
    TempFolder folder;
    EXPECT_EQ(RunRecording(folder, {"two words", "say \"hi\".bmp", "a\\b\\", "$HOME", "*", ""}),
        "two words\nsay \"hi\".bmp\na\\b\\\n$HOME\n*\n\n");
}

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

TEST(ChildProcess, MissingProgramGivesNothing)
{
    TempFolder folder;
    EXPECT_FALSE(ChildProcess::Start({folder.Native("missing")}).has_value());
    EXPECT_FALSE(ChildProcess::Start({"quillmarsh-no-such-program"}).has_value()) << "looked up on PATH";
    EXPECT_FALSE(ChildProcess::Start({folder.native()}).has_value()) << "a folder is no program";
    EXPECT_FALSE(ChildProcess::Start({}).has_value());
    EXPECT_FALSE(ChildProcess::Start({""}).has_value());
}

TEST(ChildProcess, WaitForReportsTheEnd)
{
    std::optional<ChildProcess> child = ChildProcess::Start({"/bin/sleep", "0.3"});
    ASSERT_TRUE(child.has_value());
    EXPECT_FALSE(child->WaitFor(0));
    bool ended = false;
    for (int slice = 0; slice < 200 && !ended; ++slice)
        ended = child->WaitFor(50);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(child->WaitFor(0)) << "stays ended";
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

TEST(DeleteFile, RemovesAPlainFileOnly)
{
    TempFolder folder;
    folder.Write("a.bmp", {1});
    folder.Write("locked.bmp", {2});
    ASSERT_EQ(chmod(folder.Native("locked.bmp").c_str(), 0444), 0);
    std::filesystem::create_directory(folder.Native("dir.bmp"));

    EXPECT_TRUE(platform::DeleteFile("C:\\a.bmp"));
    EXPECT_FALSE(folder.Exists("a.bmp"));
    EXPECT_FALSE(platform::DeleteFile("C:\\a.bmp")) << "gone already";
    EXPECT_FALSE(platform::DeleteFile("C:\\locked.bmp")) << "read-only, even for root";
    EXPECT_TRUE(folder.Exists("locked.bmp"));
    EXPECT_FALSE(platform::DeleteFile("C:\\dir.bmp"));
    EXPECT_TRUE(folder.Exists("dir.bmp"));
    EXPECT_FALSE(platform::DeleteFile("Q:\\a.bmp"));

    folder.Write("b.bmp", {3});
    EXPECT_FALSE(platform::DeleteFile("C:\\b.bmp\\")) << "a trailing separator names a folder";
    ASSERT_EQ(chmod(folder.Native("locked.bmp").c_str(), 0644), 0);
    EXPECT_TRUE(platform::DeleteFile("C:\\locked.bmp"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>({"b.bmp", "dir.bmp"}));
}

} // namespace
