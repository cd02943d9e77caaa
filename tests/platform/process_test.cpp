// Starting programs, on a small helper program that reports what it got.

#include "platform/drives.h"
#include "platform/process.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

using platform::ChildProcess;

namespace {

using Arguments = std::vector<std::string>;

// Resolved before any test changes folder: in a cross build the path is the
// build machine's, which wine reads relative to the current drive.
const std::filesystem::path kHelper = std::filesystem::absolute(QUILLMARSH_CHILD_HELPER);

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Runs the helper to its end; its exit code, or nothing when it did not start.
std::optional<int> RunHelper(const Arguments& arguments, const platform::ChildOutput& output = {},
    const std::filesystem::path& program = kHelper)
{
    // The program's own path goes first, as Start takes it; the helper's arguments follow.
    Arguments all{program.string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::optional<ChildProcess> child = ChildProcess::Start(all, output);
    // A wait of -1 has no time limit, so the exit code is asked for only after the child has
    // ended.
    if (!child || !child->WaitFor(-1))
        return std::nullopt;
    return child->ExitCode();
}

TEST(ChildProcess, ArgumentsArriveExactlyAsGiven)
{
    TempFolder folder;
    // Arguments that break when a command line is quoted carelessly: spaces and tabs, quotes,
    // backslashes that would end up before a closing quote, text a shell would expand, and an
    // empty argument, which vanishes unless it is quoted.
    const Arguments given{"two words", "say \"hi\".bmp", "a\\b\\", "C:\\my skins\\", "\\\\server\\", "tab\there",
        "\"", "\\\"", "$HOME", "%PATH%", "*", "?.bmp", ""};
    Arguments arguments{"record", folder.Native("args.txt")};
    arguments.insert(arguments.end(), given.begin(), given.end());
    // An empty optional equals no number, so a helper that did not start fails this check too.
    ASSERT_EQ(RunHelper(arguments), 0);

    // The helper writes one line for each argument. The empty last one adds a bare line end, so
    // losing it would leave the text one character short.
    std::string expected;
    for (const std::string& argument : given)
        expected += argument + '\n';
    EXPECT_EQ(Text(folder.Read("args.txt")), expected);
}

TEST(ChildProcess, ProgramInAFolderWithSpaces)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.Native("my tools"));
    // Here the program's own path holds a space, which needs the same care as the arguments; cut
    // at the space, it would name a program "my".
    const std::filesystem::path copy = std::filesystem::path(folder.Native("my tools")) / kHelper.filename();
    std::filesystem::copy_file(kHelper, copy);
    EXPECT_EQ(RunHelper({"record", folder.Native("args.txt"), "x y"}, {}, copy), 0);
    EXPECT_EQ(Text(folder.Read("args.txt")), "x y\n");
}

TEST(ChildProcess, WaitForReportsTheEndAndTheExitCode)
{
    std::optional<ChildProcess> child = ChildProcess::Start({kHelper.string(), "sleep", "300"});
    ASSERT_TRUE(child.has_value());
    // A wait of 0 only asks; the child is still sleeping, so it has neither ended nor an exit
    // code.
    EXPECT_FALSE(child->WaitFor(0));
    EXPECT_FALSE(child->ExitCode().has_value()) << "still running";
    bool ended = false;
    // Waits in short slices, each of which may return false while the child runs. The limit of 400
    // slices keeps a child that never ends from hanging the test.
    for (int slice = 0; slice < 400 && !ended; ++slice)
        ended = child->WaitFor(50);
    EXPECT_TRUE(ended);
    EXPECT_EQ(child->ExitCode(), 0);
    // Asking again after the end must give the same answer, so the exit code has to be kept or
    // stay readable.
    EXPECT_TRUE(child->WaitFor(0)) << "stays ended";
    EXPECT_EQ(child->ExitCode(), 0);

    for (int code : {0, 1, 2, 77})
        EXPECT_EQ(RunHelper({"exit", std::to_string(code), "", ""}), code);
}

TEST(ChildProcess, MovedHandleKeepsTheChild)
{
    std::optional<ChildProcess> started = ChildProcess::Start({kHelper.string(), "exit", "3", "", ""});
    ASSERT_TRUE(started.has_value());
    // The optional still contains a moved-from ChildProcess, which is destroyed after the new one.
    // The child must belong to the new object alone, which can wait for it and read its code.
    ChildProcess moved = std::move(*started);
    EXPECT_TRUE(moved.WaitFor(-1));
    EXPECT_EQ(moved.ExitCode(), 3);
}

TEST(ChildProcess, OutputGoesToFiles)
{
    TempFolder folder;
    // The 100 old bytes are longer than the six of "to out", so a file that was not emptied would
    // show a tail of x.
    folder.Write("out.txt", std::vector<std::uint8_t>(100, 'x')); // emptied first
    const std::string out = folder.Native("out.txt");
    const std::string err = folder.Native("err.txt");
    EXPECT_EQ(RunHelper({"exit", "0", "to out", "to err"}, {out, err}), 0);
    EXPECT_EQ(Text(folder.Read("out.txt")), "to out");
    EXPECT_EQ(Text(folder.Read("err.txt")), "to err");

    // The same path for both streams must give one shared file position. Opened twice with
    // separate positions, "two" would be written over "one" and the file would hold just "two".
    const std::string both = folder.Native("both.txt");
    EXPECT_EQ(RunHelper({"exit", "0", "one", "two"}, {both, both}), 0);
    EXPECT_EQ(Text(folder.Read("both.txt")), "onetwo") << "both streams, in the order written";

    // One stream is redirected and the other has an empty path; the start must still succeed, and
    // the earlier "to out" must be gone.
    EXPECT_EQ(RunHelper({"exit", "0", "only out", ""}, {out, ""}), 0);
    EXPECT_EQ(Text(folder.Read("out.txt")), "only out");
}

// One row per way a start fails: what is started, and the reason it gives.
TEST(ChildProcess, WhatCannotStartSaysWhy)
{
    TempFolder folder;
    folder.Write("notes.txt", {'j', 'u', 's', 't', ' ', 'w', 'o', 'r', 'd', 's', '\n'});
    const std::string helper = kHelper.string();
    const Arguments runHelper{helper, "exit", "0", "", ""};
    struct Case {
        const char* name;
        Arguments arguments;
        // Filled in only by the last two rows. These start the real helper, so the output alone
        // can be what makes them fail.
        platform::ChildOutput output;
        platform::StartFailure reason;
    };
    const Case cases[] = {
        {"missing file", {folder.Native("missing")}, {}, platform::StartFailure::NoSuchFile},
        {"missing on PATH", {"quillmarsh-no-such-program"}, {}, platform::StartFailure::NoSuchFile},
        {"folder", {folder.native()}, {}, platform::StartFailure::Folder},
        {"text file", {folder.Native("notes.txt"), "x"}, {}, platform::StartFailure::NotAProgram},
        {"no argument", {}, {}, platform::StartFailure::NoSuchFile},
        {"empty program", {""}, {}, platform::StartFailure::NoSuchFile},
        {"output in a missing folder", runHelper, {folder.Native("no-folder/out.txt"), ""}, platform::StartFailure::Other},
        {"output is a folder", runHelper, {"", folder.native()}, platform::StartFailure::Other},
    };
    for (const Case& row : cases) {
        // Made anew for each row, so a reason left by an earlier row cannot pass for this one's.
        platform::StartError why;
        EXPECT_FALSE(ChildProcess::Start(row.arguments, row.output, &why).has_value()) << row.name;
        EXPECT_EQ(why.reason, row.reason) << row.name << ": " << why.detail;
        // Other names no cause by itself, so the detail must carry one; for the remaining reasons
        // the detail is only printed when a check fails.
        if (row.reason == platform::StartFailure::Other) {
            EXPECT_FALSE(why.detail.empty()) << row.name << ": the system's words";
        }
        // Without a place for the reason it fails the same way.
        EXPECT_FALSE(ChildProcess::Start(row.arguments, row.output).has_value()) << row.name;
    }
}

TEST(ModuleFileName, NamesAProgramOnAPathLongerThan255Characters)
{
    TempFolder folder;
    // 258 characters are more than 255, yet with the closing null they still fit the 260 of
    // MAX_PATH on Windows, so the copy can be started there as well.
    const std::filesystem::path copy = CopyToPathOfLength(kHelper, folder.native(), 258);
    // A copy at a shorter path would let the test pass without trying a long one.
    ASSERT_EQ(copy.string().size(), 258u);
    ASSERT_EQ(RunHelper({"module", folder.Native("module.txt")}, {}, copy), 0);
    // The child knows only the drives it detected itself.
    const std::optional<std::string> expected = platform::DriveTable::Detect().FromNative(copy.string());
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(Text(folder.Read("module.txt")), *expected);
}

} // namespace
