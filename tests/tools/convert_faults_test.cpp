// The converter's test build, with a read, write or close planted to fail:
// the line each failure puts on standard error, the exit status, and the files.

#include "tests/engine/bitmap_builder.h"
#include "tests/platform/file_faults.h"
#include "tests/case_name.h"
#include "tests/temp_folder.h"
#include "tests/tools/run_in_folder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using file_faults::Call;
using file_faults::Fault;

const fs::path kConverter = fs::absolute(QUILLMARSH_CONVERT_FAULTS);

// Explanations that describe the input by its full size although reading it failed: the files on
// disk are whole, and only the planted call goes wrong.
const std::string kTextureWords = "Texture, 65,536 bytes.";
const std::string kPaletteWords = "Palette, 1,024 bytes.";
const std::string kBitmapWords = "BMP, 8-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), "
                                 "256-colour table, 66,614 bytes.";
// The two texts on closing after reading differ by one word: to-bmp speaks of the file, to-texture
// of the bitmap.
const std::string kClosedAfterReading = "The system reported a failure on closing the file after reading it.";
const std::string kBitmapClosedAfterReading = "The system reported a failure on closing the bitmap after reading it.";
const std::string kWriteFailed = "Writing the new file failed. Any older file of this name is untouched.";
// Expected when closing the output fails. Nothing is put in place then, although the writing
// itself went through.
const std::string kNotPutInPlace = "The finished file could not be put in place. Any older file of this name is untouched.";
// Three bytes, so it cannot be mistaken for a whole or partly written conversion.
const std::vector<std::uint8_t> kOldOutput{'o', 'l', 'd'};

// The parts of an expected line that differ from row to row. The input's name and the system's
// words are added by the test.
struct Line {
    std::string text;
    std::string otherFile;  // the file named after " -- " when it is not the input; relative to the scratch folder
    std::string explanation;
};

struct ConverterFaultCase {
    const char* name;
    bool toTexture;
    Fault fault;
    std::vector<Line> lines; // each: INPUT: TEXT -- [OTHER FILE: ]SYSTEM'S WORDS. EXPLANATION
    // Whether the output is put in place and its name printed. True in the rows where closing an
    // input fails: the data has been read by then, so the conversion finishes, but the exit status
    // is still 1.
    bool written;

    // googletest finds this by argument-dependent lookup and shows the row's name instead of a
    // dump of its bytes.
    friend void PrintTo(const ConverterFaultCase& row, std::ostream* out) { *out << row.name; }
};

// Picks an error that suits the call, so a row needs to name only the call, the file and how many
// bytes pass before the failure.
Fault Planted(Call call, std::string pathPart, std::size_t bytesFirst = 0)
{
    const int error = call == Call::Read ? file_faults::kDeviceError
        : call == Call::Write            ? file_faults::kDiskFull
                                         : file_faults::kQuotaOrShareGone;
    // Designated initializers must keep the order in which Fault declares its members; those left
    // out take their defaults.
    return {.call = call, .error = error, .bytesFirst = bytesFirst, .pathPart = std::move(pathPart)};
}

// These names must stay above kCases. Objects in one source file are initialised in order of
// definition, and the rows copy these strings.
const std::string kPalette = "app/pal.bin";
const std::string kBitmapOut = "bitmaps/plane.xaf.BMP";
const std::string kTextureOut = "textures/plane.xaf";

// The same path part means different files by direction: "textures" is the input of to-bmp but the
// output of to-texture. The byte counts aim at parts of a bitmap: 2 falls in the 14-byte file
// header, 14 is where the info header starts, 100 lies in the colour table (54 to 1077) and 2000
// in the pixels. An early read failure is reported again by the later steps, so one fault can give
// up to three lines, in this order.
const ConverterFaultCase kCases[] = {
    {"to-bmp texture read", false, Planted(Call::Read, "textures"),
        {{"Error Reading Texture File (P3)", "", kTextureWords}}, false},
    {"to-bmp palette read", false, Planted(Call::Read, "pal.bin"),
        {{"Error Reading PAL File (P4)", kPalette, kPaletteWords}}, false},
    {"to-bmp texture close", false, Planted(Call::Close, "textures"),
        {{"Error Closing Tex File (P5)", "", kClosedAfterReading}}, true},
    {"to-bmp palette close", false, Planted(Call::Close, "pal.bin"),
        {{"Error Closing PAL File (P6)", kPalette, kClosedAfterReading}}, true},
    {"to-bmp bitmap write", false, Planted(Call::Write, "", 4096),
        {{"Error Writing BMP File (P7)", kBitmapOut, kWriteFailed}}, false},
    {"to-bmp bitmap close", false, Planted(Call::Close, "bitmaps"),
        {{"Error Closing BMP File (P7)", kBitmapOut, kNotPutInPlace}}, false},

    {"to-texture read at once", true, Planted(Call::Read, "bitmaps"),
        {{"Error Reading BMP File (P9)", "", kBitmapWords}, {"Error Reading BMP File (P10)", "", kBitmapWords},
            {"Error! Wrong BMP type file! (P11)", "", kBitmapWords}}, false},
    {"to-texture read in the file header", true, Planted(Call::Read, "bitmaps", 2),
        {{"Error Reading BMP File (P10)", "", kBitmapWords}, {"Error! Wrong BMP type file! (P12)", "", kBitmapWords}},
        false},
    {"to-texture read at the info header", true, Planted(Call::Read, "bitmaps", 14),
        {{"Error Reading BMP File (P13)", "", kBitmapWords}, {"Error! Wrong BMP type file! (P14)", "", kBitmapWords}},
        false},
    {"to-texture read in the colour table", true, Planted(Call::Read, "bitmaps", 100),
        {{"Error Reading BMP File (P15)", "", kBitmapWords}, {"Error Reading BMP File (P16)", "", kBitmapWords}}, false},
    {"to-texture read in the pixels", true, Planted(Call::Read, "bitmaps", 2000),
        {{"Error Reading BMP File (P16)", "", kBitmapWords}}, false},
    {"to-texture texture write", true, Planted(Call::Write, ""),
        {{"Error Writing AF File (P17)", kTextureOut, kWriteFailed}}, false},
    {"to-texture texture close", true, Planted(Call::Close, "textures"),
        {{"Error Closing AF File (P17)", kTextureOut, kNotPutInPlace}}, false},
    {"to-texture bitmap close", true, Planted(Call::Close, "bitmaps"),
        {{"Error Closing BMP File (P18)", "", kBitmapClosedAfterReading}}, true},
};

std::vector<std::uint8_t> Palette()
{
    std::vector<std::uint8_t> bytes(1024);
    // Each fourth byte is the reserved one of a colour entry and stays 0. The others climb and
    // wrap at 256: byte 4 is 5, and byte 1020 is 1275 - 1024 = 251.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = i % 4 == 3 ? 0 : static_cast<std::uint8_t>(i * 5 / 4);
    return bytes;
}

std::vector<std::uint8_t> Texture()
{
    std::vector<std::uint8_t> bytes(65536);
    // i * 7 alone repeats every 256 bytes, which would make all rows alike. Adding the row number
    // i / 256 makes each of the 256 rows different, so rows that are swapped, flipped or lost show
    // up in a comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return bytes;
}

// A texture, a bitmap of it and the palette; what the conversion's output
// name holds before it is kOldOutput.
class ConverterFaultsTest : public testing::Test {
protected:
    void SetUp() override
    {
        file_faults::Clear(); // the environment planted is the children's, not ours
        for (const char* sub : {"textures", "bitmaps", "app"})
            fs::create_directory(folder.Native(sub));
        folder.Write(kPalette, Palette());
    }
    // The fault is planted for every child process started afterwards, so it has to go before
    // another test runs the converter.
    void TearDown() override { file_faults::ClearInChildren(); }
    // Writes a good input for the chosen direction and puts kOldOutput under the output's name, so
    // a failed run can be shown to have left the older file alone.
    void MakeFiles(bool toTexture)
    {
        folder.Write(kTextureOut, toTexture ? kOldOutput : Texture());
        folder.Write(kBitmapOut, toTexture ? bitmap : kOldOutput);
    }
    RunResult Run(const Fault& fault, const std::vector<std::string>& args)
    {
        // Must come before the start of the converter, which picks the fault up from its
        // environment. Each call plants the fault it is given, so one test can run several.
        file_faults::PlantInChildren(fault);
        std::vector<std::string> arguments{kConverter.string()};
        arguments.insert(arguments.end(), args.begin(), args.end());
        return RunIn(folder, arguments);
    }

    TempFolder folder;
    // Built by the test helper and not by the converter, so it serves both as input for to-texture
    // and as an independent expected result for to-bmp.
    const std::vector<std::uint8_t> bitmap = BitmapFile(Texture(), Palette());
};

// Adds the parameter in a class of its own, so the plain TEST_F tests below can share the fixture
// without one.
class ConverterFaultTest : public ConverterFaultsTest, public testing::WithParamInterface<ConverterFaultCase> {};

TEST_P(ConverterFaultTest, SaysWhatFailedAndWhyAndExitsWithOne)
{
    const ConverterFaultCase& row = GetParam();
    MakeFiles(row.toTexture);
    const std::string input = row.toTexture ? kBitmapOut : kTextureOut;
    const std::string output = row.toTexture ? kTextureOut : kBitmapOut;
    const RunResult run = Run(row.fault, {row.toTexture ? "to-texture" : "to-bmp", "--palette", kPalette, "--out",
        row.toTexture ? "textures" : "bitmaps", input});

    // All rows expect 1, also those in which the output was written.
    EXPECT_EQ(run.status, 1) << run.err;
    const std::string words = file_faults::SystemWords(row.fault.error);
    std::string expected;
    for (const Line& line : row.lines) {
        // Puts together INPUT: TEXT -- [OTHER FILE: ]WORDS. EXPLANATION. The other file appears
        // with its full path in the system's separators, while the input appears as it was given.
        expected += input + ": " + line.text + " -- ";
        if (!line.otherFile.empty())
            expected += (fs::path(folder.native()) / line.otherFile).make_preferred().string() + ": ";
        expected += words + ". " + line.explanation + "\n";
    }
    // The whole of standard error is compared, so an extra line, a missing one or a changed order
    // fails.
    EXPECT_EQ(run.err, expected);
    // Taking the name apart and joining it again gives the system's separator, as the converter
    // prints it: a backslash on Windows.
    EXPECT_EQ(run.out, row.written ? (fs::path(output).parent_path() / fs::path(output).filename()).string() + "\n" : "");

    // The input as it was; the output whole or as it was, with nothing beside it.
    EXPECT_EQ(folder.Read(input), row.toTexture ? bitmap : Texture());
    EXPECT_EQ(folder.Read(output), row.written ? (row.toTexture ? Texture() : bitmap) : kOldOutput);
    // Exactly one entry per folder: the input in one, the output in the other. A temporary file
    // left after a failure would make it two.
    for (const char* sub : {"textures", "bitmaps"})
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.Native(sub)), fs::directory_iterator()), 1) << sub;
}

// The second texture's read fails partway: only that file stops. It is
// reported and nothing is written for it; the files around it convert whole.
TEST_F(ConverterFaultsTest, ABatchGoesOnAfterAFileThatFailedPartway)
{
    // The reversed copy gives b.xaf content of its own, so data from it that strayed into the
    // bitmaps of a.xaf or c.xaf would be noticed.
    std::vector<std::uint8_t> other = Texture();
    std::reverse(other.begin(), other.end());
    folder.Write("textures/a.xaf", Texture());
    folder.Write("textures/b.xaf", other);
    folder.Write("textures/c.xaf", Texture());
    // nth = 2 passes over a.xaf and hits b.xaf, and 1,000 of its 65,536 bytes are read before the
    // error, so the converter already holds part of the texture when it fails.
    const Fault secondRead{.call = Call::Read, .error = file_faults::kDeviceError, .nth = 2, .bytesFirst = 1000,
        .pathPart = "textures"};
    const RunResult run = Run(secondRead, {"to-bmp", "--palette", kPalette, "--out", "bitmaps", "textures/a.xaf",
        "textures/b.xaf", "textures/c.xaf"});
    EXPECT_EQ(run.status, 1);
    const auto written = [](const char* name) { return (fs::path("bitmaps") / name).string() + "\n"; };
    // The names of the converted files keep the order of the arguments, with b.xaf left out.
    EXPECT_EQ(run.out, written("a.xaf.BMP") + written("c.xaf.BMP"));
    EXPECT_EQ(run.err, "textures/b.xaf: Error Reading Texture File (P3) -- "
            + file_faults::SystemWords(secondRead.error) + ". " + kTextureWords + "\n");
    EXPECT_FALSE(folder.Exists("bitmaps/b.xaf.BMP"));
    EXPECT_EQ(folder.Read("bitmaps/a.xaf.BMP"), bitmap);
    EXPECT_EQ(folder.Read("bitmaps/c.xaf.BMP"), bitmap);
}

// A file that opens and then fails every read, as on a failing disk, is not
// told to check its name.
TEST_F(ConverterFaultsTest, AFileThatOpensButCannotBeReadIsSaidToBeSo)
{
    MakeFiles(true);
    // lasting makes every read fail and not just one. This is a pattern: the two copies below set
    // the path part that picks the file.
    const Fault unreadable{.call = Call::Read, .error = file_faults::kDeviceError, .lasting = true, .pathPart = ""};
    const std::string words = file_faults::SystemWords(unreadable.error);

    Fault bitmaps = unreadable;
    bitmaps.pathPart = "bitmaps";
    // check reports the failure as a single refusal on standard output, where to-texture gives
    // three lines for a read that fails at once.
    const RunResult checked = Run(bitmaps, {"check", "--palette", kPalette, kBitmapOut});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, kBitmapOut + ": refused: Error Reading BMP File (P9) -- " + words
            + ". The file opens but cannot be read. Check the disk or the network share it is on, or copy the file "
              "again.\n");

    Fault palette = unreadable;
    palette.pathPart = "pal.bin";
    const RunResult converted = Run(palette, {"to-texture", "--palette", kPalette, "--out", "textures", kBitmapOut});
    // For to-texture the palette serves only to compare colour tables, so losing it costs a
    // warning and not the conversion.
    EXPECT_EQ(converted.status, 0) << "the palette is only compared with";
    EXPECT_EQ(converted.err, kPalette + ": warning: The palette cannot be read (" + words
            + "); colour tables are not compared with it\n");
    // MakeFiles put kOldOutput here, so this shows that the texture really was written.
    EXPECT_EQ(folder.Read(kTextureOut), Texture());
}

// The names in kCases hold spaces and hyphens, which googletest does not take in a test name, so a
// name generator is passed along.
INSTANTIATE_TEST_SUITE_P(Faults, ConverterFaultTest, testing::ValuesIn(kCases),
    CaseName());

} // namespace
