// to-texture --remap on pictures saved the ways paint programs and scripts
// save them, each made in the test from a sample texture by ImageMagick and
// Pillow (make_picture_variants.py).

#include "platform/process.h"
#include "tests/engine/shaped_bitmap.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"
#include "tests/tools/run_in_folder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Absolute, because the converter runs in the scratch folder, where a relative path would lead
// elsewhere. The same holds for the samples and the palette.
const fs::path kConverter = fs::absolute(QUILLMARSH_CONVERT);
const fs::path kSamples = fs::absolute(QUILLMARSH_SAMPLES);
const std::string kPalette = (kSamples / "pal.bin").string();
constexpr char kPython[] = "/usr/bin/python3"; // Debian's, with Pillow

// Takes the arguments without the program, which it puts in front. Names in them may be relative
// to the scratch folder, such as "bmp/tail.xaf.BMP".
RunResult Convert(const TempFolder& folder, std::vector<std::string> args)
{
    args.insert(args.begin(), kConverter.string());
    return RunIn(folder, std::move(args));
}

// A final newline adds no empty line: "a\nb\n" gives two lines, and empty text gives none. Tests
// can therefore compare the number of lines with the number of files.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The folders follow a picture's way: textures in tex, their bitmaps in bmp, the variants in
// pictures and the remapped textures in back. A test has to fill them in that order, since each
// helper reads what the one before it wrote.
class RemapTest : public testing::Test {
protected:
    void SetUp() override
    {
#ifdef _WIN32
        // A skip in SetUp keeps the test's body from running, so nothing below tries to start
        // Python.
        GTEST_SKIP() << "the pictures are made by Debian's Python with Pillow, which a Windows program under wine "
                        "cannot start; tests/e2e/windows/remap.sh checks --remap of the Windows converter";
#endif
        // The converter does not create its output folder; --out must name one that exists.
        for (const char* sub : {"tex", "bmp", "pictures", "back"})
            fs::create_directory(folder.Native(sub));
    }
    // Bitmaps of the textures under `palette`, as to-bmp writes them.
    void WriteBitmaps(const std::vector<std::string>& textures, const std::string& palette = kPalette)
    {
        // A texture tex/NAME becomes bmp/NAME.BMP, the name MakeVariants and the Python snippets
        // rely on.
        std::vector<std::string> args{"to-bmp", "--palette", palette, "--out", "bmp"};
        for (const std::string& name : textures)
            args.push_back("tex/" + name);
        const RunResult run = Convert(folder, args);
        // ASSERT returns from the function it stands in, so it needs one returning void.
        // MakeVariants returns a list and uses EXPECT instead.
        ASSERT_EQ(run.status, 0) << run.err;
    }
    // Every variant of every bitmap into pictures/, by name.
    std::vector<std::string> MakeVariants(const std::vector<std::string>& textures)
    {
        // The script gets the output folder first, then the bitmaps. It prints the name of each
        // picture it made on a line of its own, and those lines are the result.
        std::vector<std::string> args{kPython, QUILLMARSH_VARIANTS_SCRIPT, "pictures"};
        for (const std::string& name : textures)
            args.push_back("bmp/" + name + ".BMP");
        const RunResult run = RunIn(folder, args);
        EXPECT_EQ(run.status, 0) << run.err;
        return Lines(run.out);
    }
    TempFolder folder;
};

// Pillow: tail.xaf's bitmap as the PNG pictures/`name` in `mode`, the first
// `count` pixels from the top left given `colour`, a Python expression of the
// pixel's own colour `c`.
void MakeTailPng(const TempFolder& folder, const std::string& name, const std::string& mode, int count,
    const std::string& colour)
{
    // The arguments are pasted into the program as Python source, so `colour` must be an
    // expression that fits `mode`: c has three parts in RGB and four in RGBA. Pixels are counted
    // along the rows of 256: a count of 1,000 covers three full rows and 232 pixels of the fourth.
    const RunResult made = RunIn(folder, {kPython, "-c",
        "from PIL import Image\n"
        "p = Image.open('bmp/tail.xaf.BMP').convert('" + mode + "')\n"
        "for i in range(" + std::to_string(count) + "):\n"
        "    x, y = i % 256, i // 256\n"
        "    c = p.getpixel((x, y))\n"
        "    p.putpixel((x, y), " + colour + ")\n"
        "p.save('pictures/" + name + "')\n"});
    ASSERT_EQ(made.status, 0) << made.err;
}

// True colour with the first 1,000 pixels nudged by 3 in red, off the palette.
void MakeNudgedTail(const TempFolder& folder)
{
    // The step goes up below 128 and down from there on, so red stays within 0 to 255: 127 becomes
    // 130, and 128 becomes 125.
    MakeTailPng(folder, "nudged.tail.png", "RGB", 1000, "(c[0] + 3 if c[0] < 128 else c[0] - 3, c[1], c[2])");
}

// The nudged tail, and a file that is no picture.
void MakeNudgedAndNoPicture(const TempFolder& folder)
{
    // Both files land in pictures, so bmp/tail.xaf.BMP must have been written before.
    MakeNudgedTail(folder);
    folder.Write("pictures/text.bmp", {'h', 'e', 'l', 'l', 'o', '\n'});
}

// The full round trip: texture to bitmap, bitmap to eight variants, and each variant back to the
// bytes of the texture it came from.
TEST_F(RemapTest, EveryWayOfSavingAPictureComesBackToItsTexture)
{
    std::vector<std::string> textures;
    // The samples are found by listing the folder, so a texture added there is covered without a
    // change here.
    for (const auto& entry : fs::directory_iterator(kSamples)) {
        if (entry.path().extension() == ".xaf") {
            textures.push_back(entry.path().filename().string());
            fs::copy_file(entry.path(), folder.Native("tex/" + textures.back()));
        }
    }
    std::sort(textures.begin(), textures.end());
    WriteBitmaps(textures);
    const std::vector<std::string> pictures = MakeVariants(textures);
    // The checks below go through the names the script printed. A variant it left out would go
    // unnoticed without this count.
    ASSERT_EQ(pictures.size(), 8 * textures.size());

    std::vector<std::string> args{"to-texture", "--remap", "--palette", kPalette, "--out", "back"};
    for (const std::string& picture : pictures)
        args.push_back("pictures/" + picture);
    const RunResult run = Convert(folder, args);
    EXPECT_EQ(run.status, 0);
    // Silence matters as much as the status: a colour matched only approximately would give a
    // warning while the status stayed 0.
    EXPECT_EQ(run.err, "");
    for (const std::string& picture : pictures) {
        // rle8-tail.xaf.bmp gives rle8-tail.xaf, made from tail.xaf
        const std::string texture = picture.substr(0, picture.rfind('.'));
        // The output is named after the picture without its last extension. What follows the first
        // hyphen is the source texture: "rle8-tail.xaf" was made from "tail.xaf".
        EXPECT_EQ(folder.Read("back/" + texture), folder.Read("tex/" + texture.substr(texture.find('-') + 1)))
            << picture;
    }
}

// Colours alone cannot tell two equal palette entries apart. A bitmap with a colour table still
// holds the index itself, and --remap must use it there.
TEST_F(RemapTest, ABitmapWeWroteKeepsItsIndicesWhereThePaletteRepeatsAColour)
{
    // Entries 128 to 255 repeat 0 to 127; the texture uses every index.
    std::vector<std::uint8_t> palette(1024);
    // Entry 200 gets colour 72, that is blue 72, green 183 and red 144, the same as entry 72. Red
    // reaches 254 at most, so it fits a byte. The fourth byte of each entry stays 0.
    for (std::size_t entry = 0; entry < 256; ++entry) {
        const std::size_t colour = entry % 128;
        palette[4 * entry] = static_cast<std::uint8_t>(colour);           // blue
        palette[4 * entry + 1] = static_cast<std::uint8_t>(255 - colour); // green
        palette[4 * entry + 2] = static_cast<std::uint8_t>(colour * 2);   // red
    }
    folder.Write("repeats.pal", palette);
    std::vector<std::uint8_t> texture(65536);
    // Steps of 7 modulo 256 reach each value once within a row of 256 pixels, as 7 is odd; i / 256
    // shifts each row by one.
    for (std::size_t i = 0; i < texture.size(); ++i)
        texture[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    folder.Write("tex/all.xaf", texture);
    WriteBitmaps({"all.xaf"}, "repeats.pal");
    // Just the rgb24 picture is used below, but the count shows that the script did its whole
    // work.
    ASSERT_EQ(MakeVariants({"all.xaf"}).size(), 8u);

    const RunResult run = Convert(folder, {"to-texture", "--remap", "--palette", "repeats.pal", "--out", "back",
        "bmp/all.xaf.BMP", "pictures/rgb24-all.xaf.bmp"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Index 200 must come back as 200, although entry 72 has the same colour and comes first.
    EXPECT_EQ(folder.Read("back/all.xaf"), texture);
    // A true-colour picture has no indices to keep: each colour takes the first entry holding it.
    std::vector<std::uint8_t> lowest = texture;
    // Clearing the top bit gives the first of two equal entries: 200 becomes 72, and 72 stays.
    for (std::uint8_t& index : lowest)
        index &= 0x7F;
    EXPECT_EQ(folder.Read("back/rgb24-all.xaf"), lowest);
}

// An inexact colour is a warning, not a failure: the texture is written and the status is 0.
TEST_F(RemapTest, ColoursOffThePaletteTakeTheNearestAndTheLineCountsThem)
{
    fs::copy_file(kSamples / "tail.xaf", folder.Native("tex/tail.xaf"));
    WriteBitmaps({"tail.xaf"});
    MakeNudgedTail(folder);

    const RunResult run = Convert(folder, {"to-texture", "--remap", "--palette", kPalette, "--out", "back",
        "pictures/nudged.tail.png"});
    EXPECT_EQ(run.status, 0);
    // The path is built with fs::path so that its separator is the platform's own, as in the
    // converter's output.
    EXPECT_EQ(run.out, (fs::path("back") / "nudged.tail").string() + "\n");
    EXPECT_EQ(run.err, "pictures/nudged.tail.png: warning: 1000 of 65536 pixels had no exact colour in the "
                       "palette and took the nearest one\n");
    // A step of 3 in red is small enough here that the nearest entry is still the original one, so
    // the texture comes back unchanged.
    EXPECT_EQ(folder.Read("back/nudged.tail"), folder.Read("tex/tail.xaf"));
}

// The refusals cover files cut short, a file that is no picture, a picture of the wrong size and a
// missing file.
TEST_F(RemapTest, PicturesThatCannotBeRemappedAreReportedOneLineEach)
{
    fs::copy_file(kSamples / "tail.xaf", folder.Native("tex/tail.xaf"));
    WriteBitmaps({"tail.xaf"});
    ASSERT_EQ(MakeVariants({"tail.xaf"}).size(), 8u);
    const std::vector<std::uint8_t> bitmap = folder.Read("bmp/tail.xaf.BMP");
    const std::vector<std::uint8_t> rle = folder.Read("pictures/rle8-tail.xaf.bmp");
    // 3,000 bytes hold the headers and the colour table, 1,078 in all, but just the start of the
    // pixels. The header still gives the full 66,614.
    folder.Write("pictures/short.bmp", std::vector<std::uint8_t>(bitmap.begin(), bitmap.begin() + 3000));
    // The size of a run-length file depends on the encoder that made it, so the expected message
    // below is built from the file's real size, not from a fixed number.
    folder.Write("pictures/shortrle.bmp", std::vector<std::uint8_t>(rle.begin(), rle.end() - 100));
    folder.Write("pictures/text.bmp", {'h', 'e', 'l', 'l', 'o', '\n'});
    // Twice the width and height gives 512 x 512, a readable picture of the wrong size. The BMP3
    // prefix makes ImageMagick write the Windows 3 kind of header.
    const RunResult big = RunIn(folder, {"/usr/bin/convert", "bmp/tail.xaf.BMP", "-scale", "200%", "BMP3:pictures/big.bmp"});
    ASSERT_EQ(big.status, 0) << big.err;

    // The one good picture comes last, to show that the batch goes on after five refusals. The
    // status is 1 all the same.
    const RunResult run = Convert(folder, {"to-texture", "--remap", "--palette", kPalette, "--out", "back",
        "pictures/short.bmp", "pictures/shortrle.bmp", "pictures/text.bmp", "pictures/big.bmp", "pictures/none.png",
        "pictures/rle8-tail.xaf.bmp"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, (fs::path("back") / "rle8-tail.xaf").string() + "\n");
    const std::string rleEnd = std::to_string(rle.size());
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
        "pictures/short.bmp: Cannot read this picture: the file ends after 3000 bytes, before the 66614 its "
        "header gives: it is cut short",
        "pictures/shortrle.bmp: Cannot read this picture: the file ends after " + std::to_string(rle.size() - 100)
            + " bytes, before the " + rleEnd + " its header gives: it is cut short",
        "pictures/text.bmp: Cannot read this picture: Unsupported image format",
        "pictures/big.bmp: The picture is 512 x 512 pixels; a texture is 256 x 256",
        "pictures/none.png: Cannot open this picture file",
    }));
    // Six inputs leave one file, so a refused picture leaves nothing behind, not even a partial
    // output.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Native("back")), fs::directory_iterator()), 1);
}

// The explanation of a refused or altered picture points to --remap exactly
// where --remap converts it: never to a way that then fails.
TEST_F(RemapTest, ExplanationsPointToRemapWhereRemapConvertsThePicture)
{
    using shaped::Shape;
    // Fields a shape does not name keep the defaults of Shape. The names carry no extension, so
    // the output in back has the same name as the picture.
    const std::map<std::string, Shape> shapes{
        {"os2_12", {.headerSize = 12}},
        {"os2_64", {.headerSize = 64}},
        {"v3_56", {.headerSize = 56}},
        {"v4_108", {.headerSize = 108}},
        {"v5_124", {.headerSize = 124}},
        {"bits_1", {.bitCount = 1, .tableEntries = 2}},
        {"bits_4", {.bitCount = 4, .tableEntries = 16}},
        {"bits_16", {.bitCount = 16, .tableEntries = 0}},
        {"bits_24", {.bitCount = 24, .tableEntries = 0}},
        {"bits_24_exact_size_field", {.bitCount = 24, .tableEntries = 0, .sizeField = 66614}},
        {"bits_32", {.bitCount = 32, .tableEntries = 0}},
        {"rle8", {.compression = 1, .pixelBytes = 5000}},
        {"rle4", {.bitCount = 4, .compression = 2, .tableEntries = 16, .pixelBytes = 3000}},
        {"colours_58", {.coloursUsed = 58, .tableEntries = 58}},
        {"size_field_0", {.sizeField = 0}},
        {"size_field_54", {.sizeField = 54}},
        {"size_512", {.width = 512, .height = 512}},
        {"bits_24_cut_short", {.bitCount = 24, .tableEntries = 0, .cutTo = 100000}},
    };
    std::vector<std::string> check{"check", "--palette", kPalette};
    std::vector<std::string> remap{"to-texture", "--remap", "--palette", kPalette, "--out", "back"};
    for (const auto& [name, shape] : shapes) {
        folder.Write("pictures/" + name, shaped::Build(shape));
        check.push_back("pictures/" + name);
        remap.push_back("pictures/" + name);
    }
    const std::vector<std::string> lines = Lines(Convert(folder, check).out);
    // The status is not looked at, as some shapes are bound to be refused. What counts is which
    // files now exist in back.
    Convert(folder, remap);
    int pointed = 0;
    for (const auto& [name, shape] : shapes) {
        // The colon and space after the name matter: without them "bits_1" would also match the
        // line of "bits_16".
        const auto line = std::ranges::find_if(lines, [&](const std::string& l) { return l.starts_with("pictures/" + name + ": "); });
        // ASSERT, because the next lines read through the iterator, which must not be the end.
        ASSERT_NE(line, lines.end()) << name;
        const bool pointsToRemap = line->find("`quillmarsh-convert to-texture --remap` converts it by colour") != std::string::npos;
        // Checked both ways: advice without a converted file fails, and so does a converted file
        // without advice.
        EXPECT_EQ(pointsToRemap, folder.Exists("back/" + name)) << *line;
        pointed += pointsToRemap;
    }
    // Guards against agreement by default: with no advice and no conversions, every comparison
    // above would hold. At least 11 of the 18 shapes must be pointed to --remap.
    EXPECT_GT(pointed, 10);
}

TEST_F(RemapTest, CheckSaysWhatRemapWouldGiveWhereTheIndicesWouldNotDo)
{
    fs::copy_file(kSamples / "tail.xaf", folder.Native("tex/tail.xaf"));
    WriteBitmaps({"tail.xaf"});
    ASSERT_EQ(MakeVariants({"tail.xaf"}).size(), 8u);
    MakeNudgedAndNoPicture(folder);
    // Lines are matched to files by position below, so a change of order here must be made there
    // too.
    const std::vector<std::string> files{"bmp/tail.xaf.BMP", "pictures/reordered-tail.xaf.bmp",
        "pictures/rgb24-tail.xaf.bmp", "pictures/nudged.tail.png", "pictures/text.bmp"};
    // Gives the last sentence of a line. The final full stop has no space after it, so the search
    // finds the one before the sentence about --remap.
    const auto tail = [](const std::string& line) { return line.substr(line.rfind(". ") + 2); };

    std::vector<std::string> args{"check", "--palette", kPalette};
    args.insert(args.end(), files.begin(), files.end());
    const RunResult checked = Convert(folder, args);
    EXPECT_EQ(checked.status, 1);
    // The verdicts of check, refusals included, go to standard output, so standard error stays
    // empty.
    EXPECT_EQ(checked.err, "");
    const std::vector<std::string> lines = Lines(checked.out);
    ASSERT_EQ(lines.size(), files.size()) << checked.out;
    EXPECT_EQ(lines[0].find("--remap"), std::string::npos) << "intact: nothing said of remapping";
    EXPECT_EQ(tail(lines[1]), "With --remap: exact.");
    EXPECT_EQ(tail(lines[2]), "With --remap: exact.");
    EXPECT_EQ(tail(lines[3]), "With --remap: 1000 of 65536 pixels would take the nearest colour.");
    EXPECT_TRUE(lines[4].ends_with(" With --remap: refused: Cannot read this picture: Unsupported image format."))
        << lines[4];

    // check --remap judges every file as to-texture --remap: accepted when it converts, intact when exactly.
    args.insert(args.begin() + 1, "--remap");
    // The same files in the same order; --remap now stands right after the command.
    const RunResult remapped = Convert(folder, args);
    EXPECT_EQ(remapped.status, 1);
    EXPECT_EQ(remapped.err, "");
    const std::vector<std::string> remapLines = Lines(remapped.out);
    ASSERT_EQ(remapLines.size(), files.size()) << remapped.out;
    EXPECT_EQ(remapLines[0], "bmp/tail.xaf.BMP: accepted -- BMP, 8-bit, 256 x 256, bottom-up, uncompressed, Windows 3 "
                             "header (40 bytes), 256-colour table, 66,614 bytes. Exact.");
    EXPECT_EQ(remapLines[1], "pictures/reordered-tail.xaf.bmp: accepted -- BMP, 8-bit, 256 x 256, bottom-up, "
                             "uncompressed, Windows 3 header (40 bytes), 256-colour table, 66,614 bytes. Exact.");
    // 256 x 256 pixels of 3 bytes are 196,608, and 54 bytes of headers make 196,662. The 66,614 is
    // the size of the 8-bit bitmap.
    EXPECT_EQ(remapLines[2], "pictures/rgb24-tail.xaf.bmp: accepted -- BMP, 24-bit, 256 x 256, bottom-up, "
                             "uncompressed, Windows 3 header (40 bytes), no colour table, 196,662 bytes where 66,614 "
                             "are expected. Exact.");
    // The size of a PNG depends on how Pillow compresses it, so the line is compared up to the
    // size and after it.
    EXPECT_TRUE(remapLines[3].starts_with("pictures/nudged.tail.png: accepted -- A PNG picture, ")
        && remapLines[3].ends_with(" bytes. 1000 of 65536 pixels would take the nearest colour.")) << remapLines[3];
    EXPECT_EQ(remapLines[4], "pictures/text.bmp: refused: Cannot read this picture: Unsupported image format -- Not "
                             "a BMP file (it does not begin with \"BM\"), 6 bytes.");
    // With exact pictures alone the status is 0, even where the file is not the 8-bit bitmap: one
    // is in true colour and one is a PNG.
    const RunResult exact = Convert(folder, {"check", "--remap", "--palette", kPalette, "bmp/tail.xaf.BMP",
        "pictures/rgb24-tail.xaf.bmp", "pictures/indexed-tail.xaf.png"});
    EXPECT_EQ(exact.status, 0) << exact.out;
    // Nothing in this test runs to-texture, so a file here would mean that check had written it.
    EXPECT_TRUE(fs::is_empty(folder.Native("back")));
}

TEST_F(RemapTest, APaletteThatCannotBeReadIsSaidOnceForTheWholeBatch)
{
    fs::copy_file(kSamples / "tail.xaf", folder.Native("tex/tail.xaf"));
    WriteBitmaps({"tail.xaf"});
    // The reason in the middle is the system's own wording, which MissingFileReason() supplies.
    const std::string line = "quillmarsh-convert: Cannot read the palette gone.bin: colours cannot be matched "
                             "without it -- " + MissingFileReason() + ". The file cannot be opened. Check its name "
                             "and folder, that you may read it, and that it is a file, not a folder.\n";
    // The last input does not exist, yet it gets no line: without a palette the inputs are not
    // reported one by one.
    const RunResult converted = Convert(folder, {"to-texture", "--remap", "--palette", "gone.bin", "--out", "back",
        "bmp/tail.xaf.BMP", "bmp/tail.xaf.BMP", "bmp/none.BMP"});
    EXPECT_EQ(converted.status, 1);
    EXPECT_EQ(converted.err, line);
    EXPECT_EQ(converted.out, "");
    const RunResult checked = Convert(folder, {"check", "--remap", "--palette", "gone.bin", "bmp/tail.xaf.BMP",
        "bmp/tail.xaf.BMP"});
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.err, line);
    EXPECT_EQ(checked.out, "");
    EXPECT_TRUE(fs::is_empty(folder.Native("back")));

    // A short one is warned of once, and the pictures convert with black past its end.
    std::vector<std::uint8_t> palette = folder.Read(kPalette);
    // 64 bytes are 16 entries of 4, so colours 0 to 15 remain and 16 to 255 are missing.
    palette.resize(64);
    folder.Write("short.bin", palette);
    const RunResult run = Convert(folder, {"to-texture", "--remap", "--palette", "short.bin", "--out", "back",
        "bmp/tail.xaf.BMP", "bmp/tail.xaf.BMP"});
    EXPECT_EQ(run.status, 0);
    // Lines about the pictures may follow the palette's, since black entries can cost a pixel its
    // exact colour. So the first line is compared, and those that start with the palette's name
    // are counted.
    const std::vector<std::string> errors = Lines(run.err);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "short.bin: warning: Palette, 64 bytes where 1,024 are expected. Colours 16 to 255 are "
                         "black; take the file again from the simulator.");
    EXPECT_EQ(std::ranges::count_if(errors, [](const std::string& l) { return l.starts_with("short.bin"); }), 1);
    // Both copies write back/tail.xaf; the second replaces the first, and each prints its line.
    EXPECT_EQ(Lines(run.out).size(), 2u);
}

// libpng speaks through Qt's message handler (warnings) and straight to
// standard error (errors); neither reaches standard error apart from the
// one line about its picture.
TEST_F(RemapTest, TheImageLibrarysWordsBecomePartOfThatPicturesLine)
{
    // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC. `at` points to the
    // type, so at + 4 + length is the first byte of the CRC. In the header chunk that byte is at
    // 29: 8 of signature, 4 of length, 4 of type and 13 of data come before it. cut.png ends 16
    // bytes into the image data.
    const RunResult made = RunIn(folder, {kPython, "-c",
        "import struct\n"
        "from PIL import Image, PngImagePlugin\n"
        "info = PngImagePlugin.PngInfo()\n"
        "info.add_text('Comment', 'painted')\n"
        "Image.new('RGB', (256, 256), (255, 255, 255)).save('pictures/whole.png', pnginfo=info)\n"
        "data = bytearray(open('pictures/whole.png', 'rb').read())\n"
        "at = data.find(b'tEXt')\n"
        "length = struct.unpack('>I', data[at - 4:at])[0]\n"
        "damaged = bytearray(data)\n"
        "damaged[at + 4 + length] ^= 0xFF\n"
        "open('pictures/text-crc.png', 'wb').write(damaged)\n"
        "open('pictures/cut.png', 'wb').write(data[:data.find(b'IDAT') + 20])\n"
        "header = bytearray(data)\n"
        "header[29] ^= 0xFF\n" // the header chunk's CRC, read before the size is known
        "open('pictures/ihdr-crc.png', 'wb').write(header)\n"});
    ASSERT_EQ(made.status, 0) << made.err;

    const RunResult run = Convert(folder, {"to-texture", "--remap", "--palette", kPalette, "--out", "back",
        "pictures/text-crc.png", "pictures/cut.png", "pictures/ihdr-crc.png"});
    EXPECT_EQ(run.status, 1);
    // A damaged text chunk does not touch the pixels, so that picture converts with a warning. The
    // other two are refused, with the library's words in brackets.
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
        "pictures/text-crc.png: warning: the image library said: libpng warning: tEXt: CRC error",
        "pictures/cut.png: Cannot read this picture: Unable to read image data (libpng error: Read Error)",
        "pictures/ihdr-crc.png: Cannot read this picture: Unable to read image data (libpng error: IHDR: CRC error)",
    }));
    // Here the name keeps its .png, whereas nudged.tail.png becomes nudged.tail: the last
    // extension goes where another one is left.
    EXPECT_EQ(run.out, (fs::path("back") / "text-crc.png").string() + "\n");
    EXPECT_EQ(folder.Read("back/text-crc.png"), std::vector<std::uint8_t>(65536, 15)) << "white, index 15";

    // check puts the same words into its own line on standard output, and standard error stays
    // empty.
    const RunResult checked = Convert(folder, {"check", "--remap", "--palette", kPalette, "pictures/cut.png"});
    EXPECT_EQ(checked.err, "");
    EXPECT_TRUE(checked.out.starts_with("pictures/cut.png: refused: Cannot read this picture: Unable to read image "
                                        "data (libpng error: Read Error) -- ")) << checked.out;
}

// Transparency does not change the result: the colour under a clear pixel is matched like that of
// any other, and the warning tells which palette entries were taken.
TEST_F(RemapTest, FullyTransparentPixelsAreWarnedOfWithTheColourTheyTook)
{
    fs::copy_file(kSamples / "tail.xaf", folder.Native("tex/tail.xaf"));
    WriteBitmaps({"tail.xaf"});
    // 300 pixels of the top row onwards made fully transparent, their colour kept.
    MakeTailPng(folder, "clear.tail.png", "RGBA", 300, "c[:3] + (0,)");

    const RunResult run = Convert(folder, {"to-texture", "--remap", "--palette", kPalette, "--out", "back",
        "pictures/clear.tail.png"});
    EXPECT_EQ(run.status, 0);
    const std::vector<std::uint8_t> texture = folder.Read("tex/tail.xaf");
    EXPECT_EQ(folder.Read("back/clear.tail"), texture) << "the colours under them";
    // Which palette colours the top row's first 300 pixels hold, most often first.
    std::map<int, int> taken;
    // A texture stores its bottom row first, so the row counted from the top is turned round.
    // Pixel 299 is column 43 of the second row from the top, at 254 * 256 + 43 = 65,067.
    for (int i = 0; i < 300; ++i)
        ++taken[texture[static_cast<std::size_t>(255 - i / 256) * 256 + i % 256]];
    // On a tie this gives the lowest index, as the map is in order of index and max_element
    // returns the first of equals.
    const auto most = std::ranges::max_element(taken, [](const auto& a, const auto& b) { return a.second < b.second; });
    const std::vector<std::uint8_t> palette = folder.Read(kPalette);
    char colour[8];
    // Palette entries are stored blue, green, red, so they are read backwards for the usual order.
    // Seven characters and the closing zero fill the buffer exactly.
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", palette[4 * most->first + 2], palette[4 * most->first + 1],
        palette[4 * most->first]);
    std::string expected = "pictures/clear.tail.png: warning: 300 pixels are fully transparent; they took the colour "
                           "under them, palette index " + std::to_string(most->first) + " (" + colour + ")";
    // The addition appears when the pixels took more than one palette colour. The count leaves out
    // the commonest: two colours give "1 other palette colour", three give "2 other palette
    // colours".
    if (taken.size() > 1)
        expected += " for " + std::to_string(most->second) + " of them and " + std::to_string(taken.size() - 1)
            + " other palette " + (taken.size() == 2 ? "colour" : "colours") + " for the rest";
    EXPECT_EQ(run.err, expected + "\n");
}

// 16-bit channels widened by repeating their bits: ImageMagick's white and
// black in 5-6-5 and 5-5-5 are the palette's white and black exactly.
TEST_F(RemapTest, SixteenBitWhiteStaysWhite)
{
    for (const char* subtype : {"RGB565", "RGB555"}) {
        // Two halves of 256 x 128 are stacked, white above black, to give one picture of 256 x
        // 256.
        const RunResult made = RunIn(folder, {"/usr/bin/convert", "-size", "256x128", "xc:white", "xc:black",
            "-append", "-define", std::string("bmp:subtype=") + subtype, "pictures/" + std::string(subtype) + ".bmp"});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    const RunResult run = Convert(folder, {"to-texture", "--remap", "--palette", kPalette, "--out", "back",
        "pictures/RGB565.bmp", "pictures/RGB555.bmp"});
    EXPECT_EQ(run.status, 0);
    // No warning means exact matches. A 5-bit 31 must widen to 248 + 7 = 255; shifted alone it
    // would be 248, which is not pure white.
    EXPECT_EQ(run.err, "");
    std::vector<std::uint8_t> expected(65536, 0); // black at the bottom, stored first
    // 128 rows of 256 are 32,768 bytes, so the white upper half of the picture is the second half
    // of the texture.
    std::fill(expected.begin() + 32768, expected.end(), std::uint8_t{15}); // the palette's white
    EXPECT_EQ(folder.Read("back/RGB565.bmp"), expected);
    EXPECT_EQ(folder.Read("back/RGB555.bmp"), expected);
}

// to-bmp refuses --remap as a usage error, which has its own status, 2, apart from the 1 of a
// batch with problems.
TEST_F(RemapTest, RemapBelongsToToTexture)
{
    // to-texture takes --palette without --remap too: it checks the bitmaps' colours against it.
    const std::vector<std::vector<std::string>> cases{
        {"to-bmp", "--remap", "--out", "back", "tex/tail.xaf"},
    };
    // tex/tail.xaf is not created here and need not be: the options are refused before an input is
    // opened.
    for (const auto& args : cases) {
        const RunResult run = Convert(folder, args);
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
}

} // namespace
