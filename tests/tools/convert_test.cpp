// The batch converter, run as a separate program on scratch folders.

#include "tests/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

const fs::path kConverter = QUILLMARSH_CONVERT;
const fs::path kSamples = QUILLMARSH_SAMPLES;

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

RunResult Convert(const TempFolder& folder, const std::vector<std::string>& args, const fs::path& program = kConverter)
{
    std::string command = "cd " + Quoted(folder.native()) + " && " + Quoted(program.string());
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    command += " >" + Quoted(folder.Native(".out")) + " 2>" + Quoted(folder.Native(".err")) + " </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(folder.Native(".out")), Slurp(folder.Native(".err"))};
}

std::vector<std::string> Samples()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kSamples))
        if (entry.path().extension() == ".xaf")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ConverterTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* sub : {"tex", "bmp", "back"})
            fs::create_directory(folder.Native(sub));
        for (const std::string& name : Samples())
            fs::copy_file(kSamples / name, folder.Native("tex/" + name));
    }
    TempFolder folder;
};

TEST_F(ConverterTest, EverySampleRoundTripsByteForByte)
{
    std::vector<std::string> args{"to-bmp", "--out", "bmp"};
    std::string expectedOut;
    for (const std::string& name : Samples()) {
        args.push_back("tex/" + name);
        expectedOut += "bmp/" + name + ".BMP\n";
    }
    const RunResult toBmp = Convert(folder, args);
    EXPECT_EQ(toBmp.status, 0) << toBmp.err;
    EXPECT_EQ(toBmp.out, expectedOut);
    EXPECT_EQ(toBmp.err, "");

    args = {"to-texture", "--out", folder.Native("back")};
    for (const std::string& name : Samples())
        args.push_back("bmp/" + name + ".BMP");
    const RunResult back = Convert(folder, args);
    EXPECT_EQ(back.status, 0) << back.err;
    for (const std::string& name : Samples()) {
        EXPECT_EQ(fs::file_size(folder.Native("bmp/" + name + ".BMP")), 66614u);
        EXPECT_EQ(folder.Read("back/" + name), folder.Read("tex/" + name)) << name;
    }
}

TEST_F(ConverterTest, AFailingFileIsReportedAndTheOthersConverted)
{
    folder.Write("bmp/odd.BMP", {'X', 'Y', 1, 2, 3});
    const RunResult run = Convert(folder, {"to-bmp", "--out", "bmp", "tex/tail.xaf", "tex/missing.xaf", "tex/wing_top.xaf"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "bmp/tail.xaf.BMP\nbmp/wing_top.xaf.BMP\n");
    EXPECT_EQ(run.err, "tex/missing.xaf: Error Creating Texture File (P1)\n"
                       "tex/missing.xaf: Error Reading Texture File (P3)\n");

    const RunResult back = Convert(folder, {"to-texture", "--out", "back", "bmp/odd.BMP", "bmp/tail.xaf.BMP"});
    EXPECT_EQ(back.status, 1);
    EXPECT_EQ(back.out, "back/tail.xaf\n");
    EXPECT_EQ(back.err, "bmp/odd.BMP: Error! Wrong BMP type file! (P11)\n");
}

TEST_F(ConverterTest, PaletteOptionColoursTheBitmap)
{
    std::vector<std::uint8_t> palette(1024, 0x42);
    folder.Write("mine.pal", palette);
    const RunResult run = Convert(folder, {"to-bmp", "--palette", "mine.pal", "--out", "bmp", "tex/tail.xaf"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> bitmap = folder.Read("bmp/tail.xaf.BMP");
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap.begin() + 54, bitmap.begin() + 1078), palette);
}

TEST_F(ConverterTest, UsageErrorsExitWithTwo)
{
    folder.Write("file", {1});
    const std::vector<std::vector<std::string>> cases{
        {},
        {"to-png", "--out", "bmp", "tex/tail.xaf"},
        {"to-bmp", "tex/tail.xaf"},
        {"to-bmp", "--out", "bmp"},
        {"to-bmp", "--out", "nowhere", "tex/tail.xaf"},
        {"to-bmp", "--out", "file", "tex/tail.xaf"},
        {"to-bmp", "--out"},
        {"to-texture", "--palette", "x", "--out", "bmp", "a.BMP"},
        {"to-bmp", "--bogus", "--out", "bmp", "tex/tail.xaf"},
    };
    for (const auto& args : cases) {
        const RunResult run = Convert(folder, args);
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(fs::is_empty(folder.Native("bmp")));
    const RunResult help = Convert(folder, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage:"), std::string::npos);
}

TEST_F(ConverterTest, FindsItsPaletteBesideItselfOnAVeryLongPath)
{
    fs::path deep = folder.native();
    while (deep.string().size() < 300)
        deep /= "a-rather-long-folder-name";
    fs::create_directories(deep);
    fs::copy_file(kConverter, deep / "quillmarsh-convert");
    fs::copy_file(kSamples / "pal.bin", deep / "pal.bin");

    const RunResult run = Convert(folder, {"to-bmp", "--out", "bmp", "tex/tail.xaf"}, deep / "quillmarsh-convert");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> bitmap = folder.Read("bmp/tail.xaf.BMP");
    ASSERT_EQ(bitmap.size(), 66614u);
    const std::vector<std::uint8_t> palette = folder.Read(fs::relative(deep / "pal.bin", folder.native()).string());
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap.begin() + 54, bitmap.begin() + 1078), palette);
}

} // namespace
