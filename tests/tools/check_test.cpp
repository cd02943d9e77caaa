// to-texture and check on bitmaps saved the ways paint programs and scripts
// save them, each made in the test from a sample texture by ImageMagick and
// Pillow (make_picture_variants.py): what each says, and the palette check.

#include "platform/process.h"
#include "tests/temp_folder.h"
#include "tests/tools/run_in_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Made absolute because the converter runs inside a scratch folder, where a relative path from the
// build would point somewhere else.
const fs::path kConverter = fs::absolute(QUILLMARSH_CONVERT);
const fs::path kSamples = fs::absolute(QUILLMARSH_SAMPLES);
const std::string kPalette = (kSamples / "pal.bin").string();
constexpr char kPython[] = "/usr/bin/python3"; // Debian's, with Pillow
// Pictures colour remapping reads are pointed to it, where the converter has it.
#if QUILLMARSH_CONVERT_CAN_REMAP
constexpr char kSaveAs[] = "`quillmarsh-convert to-texture --remap` converts it by colour.";
// Opens with "; " and carries no full stop, so it can end a warning line as it is or stand before
// the full stop in a line of check.
const std::string kRemapTail = "; `quillmarsh-convert to-texture --remap` converts it by colour";
const std::string kRemapExact = " With --remap: exact.";
#else
// Starts in lower case because it follows a colon in the converter's messages; a sentence of its
// own needs the capitalised form in pngAdvice.
constexpr char kSaveAs[] = "save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256.";
const std::string kRemapTail;
const std::string kRemapExact; // a converter without an image library says nothing of remapping
#endif

// Takes the arguments by value: the program's path goes in front of the copy, which is then moved
// on, and the caller's list stays as it was.
RunResult Convert(const TempFolder& folder, std::vector<std::string> args)
{
    args.insert(args.begin(), kConverter.string());
    return RunIn(folder, std::move(args));
}

// Lines by the file they start with ("FILE: ...").
std::map<std::string, std::string> LinesByFile(const std::string& text)
{
    // The name ends at the first ": ", so "pictures/a.bmp: refused: Error!" is kept under
    // "pictures/a.bmp" as "refused: Error!". Each line of the text must contain ": ".
    std::map<std::string, std::string> lines;
    std::istringstream in(text);
    // getline drops the line end and the loop puts it back. Lines of one file are appended in
    // order, so an expected text covers everything said of that file, and an unwanted second line
    // makes it differ.
    for (std::string line; std::getline(in, line);)
        lines[line.substr(0, line.find(": "))] += line.substr(line.find(": ") + 2) + "\n";
    return lines;
}

// tail.xaf uses 58 colours of the palette: Pillow's "fewer" variant keeps just those.
class PaintProgramBitmaps : public testing::Test {
protected:
    // The steps build on each other: the folders, the sample texture, the converter's own bitmap
    // of it, then the variants Pillow and ImageMagick make from that bitmap. A failed ASSERT here
    // keeps the test body from running on missing pictures.
    void SetUp() override
    {
        for (const char* sub : {"tex", "bmp", "pictures", "back"})
            fs::create_directory(folder.Native(sub));
        fs::copy_file(kSamples / "tail.xaf", folder.Native("tex/tail.xaf"));
        // The bitmap is named after the texture with .BMP added, hence bmp/tail.xaf.BMP in the
        // next step and in the tests.
        ASSERT_EQ(Convert(folder, {"to-bmp", "--palette", kPalette, "--out", "bmp", "tex/tail.xaf"}).status, 0);
        const RunResult made = RunIn(folder, {kPython, QUILLMARSH_PICTURE_VARIANTS, "pictures", "bmp/tail.xaf.BMP"});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    TempFolder folder;
};

TEST_F(PaintProgramBitmaps, EachIsExplainedAndItsColoursChecked)
{
    // One row per picture, with the complete text expected from both commands. A row with written
    // set to true may still carry a warning.
    struct Expected {
        const char* picture;
        std::string toTexture; // its lines on standard error
        std::string check;     // its line of check
        bool written;
    };
    // to-texture and check give the same reason for a refusal; check puts "refused: " before it
    // and adds a sentence on the colour table.
    const std::string refusedP12 = "Error! Wrong BMP type file! (P12) -- ";
#if QUILLMARSH_CONVERT_CAN_REMAP
    const std::string pngAdvice = kSaveAs;
#else
    const std::string pngAdvice = "Save it as a BMP file, 8-bit indexed (256 colours), uncompressed, Windows 3 header, "
                                  "256 x 256.";
#endif
    // The sizes follow from the format. 14 + 40 bytes of headers, 256 x 4 of colour table and
    // 65,536 pixels make 66,614. With 58 colours the table is 232 bytes, giving 65,822. 24-bit
    // pixels take 196,608 bytes after 54 of headers, giving 196,662, and 32-bit ones 262,144 after
    // 14 + 124, giving 262,282.
    const std::vector<Expected> table{
        {"reordered-tail.xaf.bmp",
            "warning: colour table: the same colours as pal.bin in another order (256 of 256 entries elsewhere); the "
            "texture keeps the bitmap's indices, so it shows other colours than the bitmap"
                + kRemapTail + "\n",
            "accepted -- BMP, 8-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), 256-colour "
            "table, 66,614 bytes. Colour table: the same colours as pal.bin in another order (256 of 256 entries "
            "elsewhere)" + kRemapTail + "." + kRemapExact + "\n",
            true},
        {"fewer-tail.xaf.bmp",
            refusedP12 + "BMP, 8-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), 58-colour "
                "table, 65,822 bytes where 66,614 are expected. 58-colour palette: " + kSaveAs + "\n",
            "refused: " + refusedP12 + "BMP, 8-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), "
                "58-colour table, 65,822 bytes where 66,614 are expected. 58-colour palette: " + kSaveAs
                + " Colour table: fewer entries: 58 where pal.bin has 256, 57 of them differ from it." + kRemapExact
                + "\n",
            false},
        {"rgb24-tail.xaf.bmp",
            refusedP12 + "BMP, 24-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), no colour "
                "table, 196,662 bytes where 66,614 are expected. 24-bit colour: " + kSaveAs + "\n",
            "refused: " + refusedP12 + "BMP, 24-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), "
                "no colour table, 196,662 bytes where 66,614 are expected. 24-bit colour: " + kSaveAs
                + " Colour table: none." + kRemapExact + "\n",
            false},
        {"rgba32v5-tail.xaf.bmp",
            refusedP12 + "BMP, 32-bit, 256 x 256, bottom-up, BITFIELDS, V5 header (124 bytes), no colour table, "
                "262,282 bytes where 66,614 are expected. 32-bit colour, BITFIELDS compression, 124-byte header: "
                + kSaveAs + "\n",
            "refused: " + refusedP12 + "BMP, 32-bit, 256 x 256, bottom-up, BITFIELDS, V5 header (124 bytes), no "
                "colour table, 262,282 bytes where 66,614 are expected. 32-bit colour, BITFIELDS compression, "
                "124-byte header: " + kSaveAs + " Colour table: none." + kRemapExact + "\n",
            false},
        {"topdown-tail.xaf.bmp", "",
            "accepted -- BMP, 8-bit, 256 x 256, top-down, uncompressed, Windows 3 header (40 bytes), 256-colour "
            "table, 66,614 bytes. Its rows are turned the right way up in the texture. Colour table: the same colours "
            "as pal.bin.\n",
            true},
    };
    // Both commands get all five pictures in a single run, so the test also shows that a refused
    // picture does not stop the ones after it.
    std::vector<std::string> toTexture{"to-texture", "--palette", kPalette, "--out", "back"};
    std::vector<std::string> check{"check", "--palette", kPalette};
    for (const Expected& row : table) {
        toTexture.push_back(std::string("pictures/") + row.picture);
        check.push_back(std::string("pictures/") + row.picture);
    }
    const RunResult converted = Convert(folder, toTexture);
    // The three refused pictures cause this status. The warning about the reordered table would
    // leave it at 0.
    EXPECT_EQ(converted.status, 1);
    const RunResult checked = Convert(folder, check);
    EXPECT_EQ(checked.status, 1);
    // check puts its verdicts on standard output, refusals included, so nothing is left for
    // standard error.
    EXPECT_EQ(checked.err, "");
    // Not const, because operator[] is used for the lookups below. A file with no line yields an
    // empty string, which is what the top-down row expects of to-texture.
    std::map<std::string, std::string> errors = LinesByFile(converted.err);
    std::map<std::string, std::string> lines = LinesByFile(checked.out);
    for (const Expected& row : table) {
        const std::string input = std::string("pictures/") + row.picture;
        EXPECT_EQ(errors[input], row.toTexture) << row.picture;
        EXPECT_EQ(lines[input], row.check) << row.picture;
        // Cuts the last extension only: topdown-tail.xaf.bmp becomes back/topdown-tail.xaf.
        const std::string texture = "back/" + std::string(row.picture).substr(0, std::string(row.picture).rfind('.'));
        // Tested in both directions, so a texture left behind for a refused picture fails as well
        // as a missing one.
        EXPECT_EQ(folder.Exists(texture), row.written) << row.picture;
    }
    // Mended: the top-down bitmap's texture is the one it came from, the right way up.
    EXPECT_EQ(folder.Read("back/topdown-tail.xaf"), folder.Read("tex/tail.xaf"));

    // RLE8 and PNG: one line each, with the advice.
    const RunResult rle = Convert(folder, {"check", "--palette", kPalette, "pictures/rle8-tail.xaf.bmp",
        "pictures/indexed-tail.xaf.png", "pictures/truecolour-tail.xaf.png"});
    lines = LinesByFile(rle.out);
    // Looks for the reason and the advice only; the rest of the line is not pinned. The
    // std::string is needed because a literal and a char array cannot be added.
    EXPECT_NE(lines["pictures/rle8-tail.xaf.bmp"].find("RLE8 compression: " + std::string(kSaveAs)), std::string::npos);
    for (const char* png : {"pictures/indexed-tail.xaf.png", "pictures/truecolour-tail.xaf.png"}) {
        EXPECT_TRUE(lines[png].starts_with("refused: Error! Wrong BMP type file! (P11) -- A PNG picture, ")) << lines[png];
        EXPECT_NE(lines[png].find(pngAdvice), std::string::npos) << lines[png];
    }
}

TEST_F(PaintProgramBitmaps, CheckPassesOnlyWhatConvertsWithItsColoursIntact)
{
    // The rows give the files of one run and its exit status. In the second row both bitmaps are
    // accepted, yet the reordered colour table alone turns the status to 1; in the third the
    // bitmap is refused.
    for (const auto& [files, status] : std::vector<std::pair<std::vector<std::string>, int>>{
             {{"bmp/tail.xaf.BMP", "pictures/topdown-tail.xaf.bmp", "tex/tail.xaf"}, 0},
             {{"bmp/tail.xaf.BMP", "pictures/reordered-tail.xaf.bmp"}, 1},
             {{"pictures/rle8-tail.xaf.bmp"}, 1},
         }) {
        std::vector<std::string> args{"check", "--palette", kPalette};
        args.insert(args.end(), files.begin(), files.end());
        const RunResult run = Convert(folder, args);
        EXPECT_EQ(run.status, status) << testing::PrintToString(files) << run.out;
        // One verdict per file, good or bad: the map's keys are the file names, and no row names a
        // file twice.
        EXPECT_EQ(LinesByFile(run.out).size(), files.size());
    }
    // SetUp leaves this folder empty and this test runs no to-texture, so anything in it would
    // come from check.
    EXPECT_TRUE(fs::is_empty(folder.Native("back")));
}

} // namespace
