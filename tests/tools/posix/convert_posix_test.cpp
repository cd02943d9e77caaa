// The batch converter where a POSIX shell sets the scene: a file-size limit,
// an output that cannot be written.

#include "platform/process.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Made absolute while the test program still stands in its starting folder. Shell() changes the
// current folder, where a relative path would lead elsewhere.
const fs::path kConverter = fs::absolute(QUILLMARSH_CONVERT);
const fs::path kSamples = fs::absolute(QUILLMARSH_SAMPLES);

// A status of -1 stands for a run without an exit code; err is what was written to standard error.
struct RunResult {
    int status;
    std::string err;
};

// Runs `script` with sh in the scratch folder; the converter is "$0" there.
RunResult Shell(const TempFolder& folder, const std::string& script)
{
    // The current folder belongs to the whole process. It is changed just around the start, for
    // the child to take over, and put back before the wait.
    const fs::path previous = fs::current_path();
    fs::current_path(folder.native());
    // The argument after the script becomes "$0" for sh -c, so a converter path with spaces stays
    // one word when quoted. Standard error goes to .err beside the bmp folder, not inside it, so
    // Outputs() does not list it.
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(
        {"/bin/sh", "-c", script, kConverter.string()}, {"", folder.Native(".err")});
    fs::current_path(previous);
    if (!child || !child->WaitFor(-1))
        return {-1, "not run"};
    std::ifstream in(folder.Native(".err"));
    std::stringstream text;
    text << in.rdbuf();
    // A child without an exit code gives -1, which the file-size test reads as an end by signal.
    return {child->ExitCode().value_or(-1), text.str()};
}

// GoogleTest makes a new fixture for each test, so the links and outputs of one test do not reach
// the next.
class ConverterPosixTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(folder.Native("bmp"));
        for (const char* name : {"tail.xaf", "wing_top.xaf"})
            fs::copy_file(kSamples / name, folder.Native(name));
        // Stands for an older output. Its 100 bytes are no bitmap, so its content tells whether it
        // was replaced.
        folder.Write("bmp/wing_top.xaf.BMP", Bytes(100, 7));
    }
    std::vector<std::string> Outputs() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Native("bmp")))
            names.push_back(entry.path().filename().string());
        // The order of a directory listing is unspecified; sorting makes it comparable with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder folder;
};

// By default SIGXFSZ ends a process that writes past the limit. The converter must instead see the
// write fail, report it and go on to the second input. With exec it takes the shell's place, so
// the status is its own.
TEST_F(ConverterPosixTest, AFileSizeLimitIsAWriteErrorNotTheEnd)
{
    // 16 blocks (8 or 16 KiB, as the shell counts them): far below a bitmap,
    // well above the messages on standard error.
    const RunResult run = Shell(folder, "ulimit -f 16 && exec \"$0\" to-bmp --out bmp tail.xaf wing_top.xaf");
    EXPECT_EQ(run.status, 1) << "ended by SIGXFSZ: " << (run.status == -1);
    // One line for each of the two inputs and nothing more.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    for (const char* input : {"tail.xaf: Error Writing BMP File (P7)", "wing_top.xaf: Error Writing BMP File (P7)"})
        EXPECT_NE(run.err.find(input), std::string::npos) << run.err;
    EXPECT_EQ(Outputs(), std::vector<std::string>{"wing_top.xaf.BMP"}) << "no partial file, no temporary one";
    EXPECT_EQ(folder.Read("bmp/wing_top.xaf.BMP"), Bytes(100, 7));
}

// On Linux every write to /dev/full fails with "No space left on device", which is where the
// reason in the message comes from.
TEST_F(ConverterPosixTest, LosingStandardOutputIsAFailure)
{
    // The /dev/null row is the counterpart: output thrown away on purpose is still written, so the
    // status stays 0.
    const std::vector<std::pair<std::string, int>> cases{
        {"\"$0\" to-bmp --out bmp tail.xaf >/dev/full", 1},
        {"\"$0\" to-bmp --out bmp missing.xaf tail.xaf >/dev/full", 1},
        {"\"$0\" --help >/dev/full", 1},
        {"\"$0\" to-bmp --out bmp tail.xaf >/dev/null", 0},
    };
    for (const auto& [script, status] : cases) {
        const RunResult run = Shell(folder, script);
        EXPECT_EQ(run.status, status) << script;
        // Both sides are truth values, so the message must be present for the /dev/full rows and
        // absent for /dev/null.
        EXPECT_EQ(run.err.find("standard output could not be written (No space left on device)") != std::string::npos,
            status == 1 && script.find("/dev/full") != std::string::npos) << script << "\n" << run.err;
    }
    // 14 bytes of file header, 40 of bitmap header, 1,024 of colour table and 65,536 pixels make
    // 66,614.
    EXPECT_EQ(folder.Read("bmp/tail.xaf.BMP").size(), 66614u) << "the conversion itself went on";
}

TEST_F(ConverterPosixTest, NoClobberKeepsADanglingLink)
{
    // stat() sees nothing there; the naming must see the link all the same.
    fs::create_symlink("gone.BMP", folder.Native("bmp/tail.xaf.BMP"));
    const RunResult run = Shell(folder, "exec \"$0\" to-bmp --no-clobber --out bmp tail.xaf");
    // A skipped input does not count as a failure.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "tail.xaf: skipped: bmp/tail.xaf.BMP exists\n");
    EXPECT_TRUE(fs::is_symlink(folder.Native("bmp/tail.xaf.BMP")));
    // The link's target is relative to the link's own folder, so writing through it would have
    // created this file.
    EXPECT_FALSE(fs::exists(folder.Native("bmp/gone.BMP")));
    EXPECT_EQ(Outputs(), (std::vector<std::string>{"tail.xaf.BMP", "wing_top.xaf.BMP"})) << "no temporary file left";
}

TEST_F(ConverterPosixTest, ToBmpNeverWritesOverItsOwnInput)
{
    // The bitmap's name leads to the texture being converted.
    const std::string texture = "tail.xaf";
    // Lambdas without captures convert to plain function pointers, which lets both kinds of link
    // share one element type. The existing file comes first, the new name second.
    const std::vector<std::pair<const char*, void (*)(const fs::path&, const fs::path&)>> links{
        {"symbolic", [](const fs::path& to, const fs::path& link) { fs::create_symlink(to, link); }},
        {"hard", [](const fs::path& to, const fs::path& link) { fs::create_hard_link(to, link); }},
    };
    const std::vector<std::uint8_t> before = folder.Read(texture);
    for (const auto& [kind, makeLink] : links) {
        SCOPED_TRACE(kind);
        // Clears the previous round's link, as creating one fails where the name is taken. In the
        // first round there is nothing to remove, which is no error.
        fs::remove(folder.Native("bmp/tail.xaf.BMP"));
        makeLink(folder.Native(texture), folder.Native("bmp/tail.xaf.BMP"));
        const RunResult run = Shell(folder, "exec \"$0\" to-bmp --out bmp tail.xaf");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("tail.xaf: Error Writing BMP File (P7) -- "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("This is the file being converted"), std::string::npos) << run.err;
        EXPECT_EQ(folder.Read(texture), before);
        // The texture's bytes alone would not show a new file put in the link's place. The two
        // names must still lead to one file.
        EXPECT_EQ(fs::equivalent(folder.Native(texture), folder.Native("bmp/tail.xaf.BMP")), true)
            << "the link was replaced";
    }
}

} // namespace
