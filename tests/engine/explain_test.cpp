/*
 * Builds bitmaps of many shapes in memory and checks what is said about them: the refusal, whether
 * the picture survives whole, a description and advice. One table of rows feeds two parameterised
 * tests: the first compares the texts, the second writes the same bytes to disk and runs the real
 * conversion, so that explanation and conversion cannot drift apart. An explanation comes from a
 * file's leading bytes plus its full size, passed separately, which lets later tests claim sizes
 * they do not supply. Those tests cover other formats, raw textures and palettes, paths that
 * cannot be opened and palette comparison.
 */
#include "engine/explain.h"

#include "engine/bmp_to_texture.h"
#include "engine/formats.h"
#include "engine/messages.h"
#include "engine/palette_compare.h"
#include "tests/engine/fake_host.h"
#include "tests/engine/shaped_bitmap.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using shaped::Build;
using shaped::Shape;

constexpr char kSaveAs[] = "save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256";

// One bitmap and what must be said of it. Acceptance, intactness and advice are separate answers:
// short_file is accepted but not intact, and top_down is intact yet still has advice.
struct Row {
    const char* name;
    Shape shape;
    const char* refusal;     // nullptr: accepted
    // True only if the texture will be the picture in the file; a file can convert and still have
    // false here, as exact_size_24_bit does.
    bool intact;
    const char* description; // a part of it
    const char* advice;      // the whole advice where the program cannot remap
    const char* remapped;    // the whole advice where it can (kRemap); nullptr: the same
};

// What a host that can remap gives as its advice (ErrorReporter::RemapAdvice).
constexpr char kRemap[] = "REMAP converts it by colour";

const std::string kP12 = std::string(messages::kP12);

// The expected 66,614 bytes are 14 + 40 of headers, 256 * 4 of colour table and 256 * 256 of
// pixels. Other sizes follow the same sum: OS/2 1.x has 14 + 12 + 256 * 3 + 65,536 = 66,330, and
// 58 colours make 54 + 232 + 65,536 = 65,822. Acceptance turns on the size field in the header,
// not on the file's length: with 66,614 there a file of 2,078 bytes passes, and with 0 or 54 a
// whole one is refused. That field is also judged before the dimensions: 512 x 512 gets P12, while
// 512 x 128 with the expected size field gets P14.
const Row kRows[] = {
    {"os2_core_12_bytes", {.headerSize = 12}, "Error! Wrong BMP type file! (P12)", false,
        "BMP, 8-bit, 256 x 256, bottom-up, uncompressed, OS/2 1.x header (12 bytes), 256-colour table, "
        "66,330 bytes where 66,614 are expected",
        "OS/2 header: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256",
        "OS/2 header: REMAP converts it by colour"},
    {"windows3_40_bytes", {}, nullptr, true,
        "BMP, 8-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), 256-colour table, 66,614 bytes",
        "", nullptr},
    {"v4_108_bytes", {.headerSize = 108}, "Error! Wrong BMP type file! (P12)", false,
        "V4 header (108 bytes), 256-colour table, 66,682 bytes where 66,614 are expected",
        "108-byte header: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256",
        "108-byte header: REMAP converts it by colour"},
    {"v5_124_bytes_8_bit", {.headerSize = 124}, "Error! Wrong BMP type file! (P12)", false, "V5 header (124 bytes)",
        "124-byte header: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256",
        "124-byte header: REMAP converts it by colour"},
    {"colour_24_bit", {.bitCount = 24, .tableEntries = 0}, "Error! Wrong BMP type file! (P12)", false,
        "BMP, 24-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), no colour table, "
        "196,662 bytes where 66,614 are expected",
        "24-bit colour: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256",
        "24-bit colour: REMAP converts it by colour"},
    {"colour_32_bit_v5_bitfields", {.headerSize = 124, .bitCount = 32, .compression = 3, .tableEntries = 0},
        "Error! Wrong BMP type file! (P12)", false, "BMP, 32-bit, 256 x 256, bottom-up, BITFIELDS, V5 header (124 bytes)",
        "32-bit colour, BITFIELDS compression, 124-byte header: save it as 8-bit indexed (256 colours), "
        "uncompressed, Windows 3 header, 256 x 256",
        "32-bit colour, BITFIELDS compression, 124-byte header: REMAP converts it by colour"},
    {"colour_4_bit", {.bitCount = 4, .tableEntries = 16}, "Error! Wrong BMP type file! (P12)", false,
        "BMP, 4-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), 16-colour table, 32,886 bytes",
        "4-bit indexed colour: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256",
        "4-bit indexed colour: REMAP converts it by colour"},
    {"rle8", {.compression = 1, .pixelBytes = 5000}, "Error! Wrong BMP type file! (P12)", false,
        "BMP, 8-bit, 256 x 256, bottom-up, RLE8, Windows 3 header (40 bytes)",
        "RLE8 compression: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256",
        "RLE8 compression: REMAP converts it by colour"},
    {"palette_of_58_colours", {.coloursUsed = 58, .tableEntries = 58}, "Error! Wrong BMP type file! (P12)", false,
        "58-colour table, 65,822 bytes where 66,614 are expected",
        "58-colour palette: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256",
        "58-colour palette: REMAP converts it by colour"},
    {"size_512_x_512", {.width = 512, .height = 512}, "Error! Wrong BMP type file! (P12)", false, "512 x 512",
        "512 x 512 pixels: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256", nullptr},
    {"top_down", {.height = -256}, nullptr, true, "BMP, 8-bit, 256 x 256, top-down, uncompressed",
        "Its rows are turned the right way up in the texture", nullptr},
    {"short_file", {.sizeField = 66614, .cutTo = 1078 + 1000}, nullptr, false,
        "2,078 bytes where 66,614 are expected, its header says 66,614 bytes",
        "The file ends 64,536 bytes early: the missing pixels become palette index 0; save the bitmap again", nullptr},
    {"empty", {.cutTo = 0}, "Error! Wrong BMP type file! (P11)", false, "An empty file (0 bytes)",
        "Save the bitmap again as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256", nullptr},
    {"cut_inside_the_info_header", {.cutTo = 9}, "Error! Wrong BMP type file! (P14)", false,
        "A BMP file cut short after 9 bytes",
        "Save the bitmap again as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256", nullptr},
    {"exact_size_24_bit", {.bitCount = 24, .sizeField = 66614}, nullptr, false, "24-bit",
        "24-bit colour: it converts, but the texture is not this picture; save it as 8-bit indexed (256 colours), "
        "uncompressed, Windows 3 header, 256 x 256",
        "24-bit colour: it converts, but the texture is not this picture; REMAP converts it by colour"},
    {"two_bytes_longer", {.pixelBytes = 65538}, "Error! Wrong BMP type file! (P12)", false,
        "66,616 bytes where 66,614 are expected",
        "Its size is off: save it again as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256, "
        "which makes exactly 66,614 bytes", nullptr},
    {"os2_2x_64_bytes", {.headerSize = 64}, "Error! Wrong BMP type file! (P12)", false, "OS/2 2.x header (64 bytes)",
        "OS/2 header: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256",
        "OS/2 header: REMAP converts it by colour"},
    {"v3_56_bytes", {.headerSize = 56}, "Error! Wrong BMP type file! (P12)", false, "V3 header with colour and alpha masks",
        "56-byte header: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256", nullptr},
    {"colour_16_bit", {.bitCount = 16, .tableEntries = 0}, "Error! Wrong BMP type file! (P12)", false,
        "BMP, 16-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), no colour table, 131,126 bytes",
        "16-bit colour: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256",
        "16-bit colour: REMAP converts it by colour"},
    {"colour_1_bit", {.bitCount = 1, .tableEntries = 2}, "Error! Wrong BMP type file! (P12)", false,
        "BMP, 1-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), 2-colour table, 8,254 bytes",
        "1-bit indexed colour: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256",
        "1-bit indexed colour: REMAP converts it by colour"},
    {"rle4", {.bitCount = 4, .compression = 2, .tableEntries = 16, .pixelBytes = 3000}, "Error! Wrong BMP type file! (P12)",
        false, "BMP, 4-bit, 256 x 256, bottom-up, RLE4",
        "4-bit indexed colour, RLE4 compression: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 "
        "header, 256 x 256",
        "4-bit indexed colour, RLE4 compression: REMAP converts it by colour"},
    // Tools that write 0 or the headers' 54 bytes in bfSize: whole pixels, refused for that field alone.
    {"size_field_0", {.sizeField = 0}, "Error! Wrong BMP type file! (P12)", false,
        "66,614 bytes, its header says 0 bytes",
        "Only the size in its header is wrong; its pixels are whole: save it again as 8-bit indexed (256 colours), "
        "uncompressed, Windows 3 header, 256 x 256",
        "Only the size in its header is wrong; its pixels are whole: REMAP converts it by colour, or save it again "
        "as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256"},
    {"size_field_54", {.sizeField = 54}, "Error! Wrong BMP type file! (P12)", false,
        "66,614 bytes, its header says 54 bytes",
        "Only the size in its header is wrong; its pixels are whole: save it again as 8-bit indexed (256 colours), "
        "uncompressed, Windows 3 header, 256 x 256",
        "Only the size in its header is wrong; its pixels are whole: REMAP converts it by colour, or save it again "
        "as 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256"},
    // biSizeImage is not read: 0 there, as several tools write it, changes nothing.
    {"image_size_field_0", {.imageSizeField = 0}, nullptr, true, "256-colour table, 66,614 bytes", "", nullptr},
    {"size_field_0_cut_short", {.sizeField = 0, .cutTo = 40000}, "Error! Wrong BMP type file! (P12)", false,
        "40,000 bytes where 66,614 are expected, its header says 0 bytes",
        "The file is damaged or cut short: save the bitmap again as 8-bit indexed (256 colours), uncompressed, "
        "Windows 3 header, 256 x 256", nullptr},
    {"none_of_the_three_256", {.width = 512, .height = 128, .sizeField = 66614}, "Error! Wrong BMP type file! (P14)",
        false, "512 x 128", "512 x 128 pixels: save it as 8-bit indexed (256 colours), uncompressed, Windows 3 "
        "header, 256 x 256", nullptr},
};

// Holds no state of its own; it only hands a row to the two tests below, both of which run once
// for each row.
class ExplainBitmapTest : public testing::TestWithParam<Row> {};

// Works on bytes in memory, once without and once with a host that can remap, and compares the
// texts exactly except for the description, of which the row gives only a part.
TEST_P(ExplainBitmapTest, DescribesJudgesAndAdvises)
{
    const Row& row = GetParam();
    const std::vector<std::uint8_t> bytes = Build(row.shape);
    // The size is an argument of its own because a caller may hold just the head of the file; here
    // the bytes are complete, so both agree.
    const Explanation e = ExplainBytes(FileRole::Bitmap, bytes, bytes.size());
    // An accepted file has an empty refusal. The null pointer in the row must be turned into ""
    // first, as a string cannot be built from null.
    EXPECT_EQ(std::string(e.refusal), row.refusal ? row.refusal : "");
    EXPECT_EQ(e.intact, row.intact);
    EXPECT_NE(e.description.find(row.description), std::string::npos) << e.description;
    EXPECT_EQ(e.advice, row.advice);
    // Description and advice carry no closing full stop; Text() adds them, and leaves out the
    // second sentence when there is no advice.
    EXPECT_EQ(e.Text(), e.description + "." + (e.advice.empty() ? "" : " " + e.advice + "."));
    const Explanation remapping = ExplainBytes(FileRole::Bitmap, bytes, bytes.size(), kRemap);
    // Remapping is not offered for every fault: a null here, as for 512 x 512 or a file cut short,
    // demands the same advice with or without it.
    EXPECT_EQ(remapping.advice, row.remapped ? row.remapped : row.advice);
    // The ability to remap may change the advice but not the account of the file.
    EXPECT_EQ(remapping.description, e.description);
}

// The explanation's verdict is the conversion's own: run the conversion on the same file.
TEST_P(ExplainBitmapTest, VerdictIsTheConversions)
{
    const Row& row = GetParam();
    TempFolder folder;
    folder.Write("in.BMP", Build(row.shape));
    // Starts out empty, so that a refused conversion can be shown to have written nothing.
    std::filesystem::create_directory(folder.Native("out"));
    FakeHost host;
    host.remapAdvice = kRemap; // the host's way to remap reaches the message's detail
    BmpToTexture("C:\\in.BMP", "C:\\out", EngineContext{}, host);
    // Gets the same remap text as the host above; with another one the advice, and so the
    // comparison with the message's detail, would differ.
    const Explanation e = ExplainFile("C:\\in.BMP", FileRole::Bitmap, kRemap);
    if (row.refusal) {
        // An assertion that ends the test, because the first message and its detail are indexed
        // right after it. It also holds a refusal to exactly one message.
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], e.refusal);
        EXPECT_EQ(host.details[0].file, "C:\\in.BMP");
        EXPECT_EQ(host.details[0].explanation, e.Text());
        EXPECT_TRUE(std::filesystem::is_empty(folder.Native("out")));
    } else {
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(e.refusal, "");
        // The texture takes the bitmap's whole name, extension included, inside the output folder.
        EXPECT_TRUE(folder.Exists("out/in.BMP"));
    }
}

// The row's name becomes the end of the test's name, as in
// Kinds/ExplainBitmapTest.VerdictIsTheConversions/rle8. GoogleTest accepts only letters, digits
// and underscores there and needs each name to be unique, so new rows must keep to that.
INSTANTIATE_TEST_SUITE_P(Kinds, ExplainBitmapTest, testing::ValuesIn(kRows),
    [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(ExplainBitmap, OtherFormatsAreNamed)
{
    // The eight signature bytes of a PNG and two more: enough to name the format, too few to hold
    // a width or height.
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
    // The 3,000 bytes in the description come from this argument, not from the ten bytes supplied.
    const Explanation e = ExplainBytes(FileRole::Bitmap, png, 3000);
    EXPECT_EQ(e.refusal, messages::kP11);
    EXPECT_EQ(e.description, "A PNG picture, 3,000 bytes");
    EXPECT_EQ(e.advice, "Save it as a BMP file, 8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256");
    // With the dimensions unknown remapping is not suggested, even though the host offers it.
    EXPECT_EQ(ExplainBytes(FileRole::Bitmap, png, 3000, kRemap).advice, e.advice) << "no size in the bytes given";

    // A 256 x 256 PNG (its header chunk's width and height) is pointed to remapping; another size is not.
    for (const auto& [side, advice] : {std::pair{256, kRemap}, std::pair{512, e.advice.c_str()}}) {
        // After the signature come the chunk's length, 13, and its name; width and height follow
        // as four bytes each, high byte first, so 256 is 0 0 1 0 and 512 is 0 0 2 0.
        std::vector<std::uint8_t> header{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        for (int value : {side, 256})
            header.insert(header.end(), {0, 0, std::uint8_t(value >> 8), std::uint8_t(value)});
        EXPECT_EQ(ExplainBytes(FileRole::Bitmap, header, 5000, kRemap).advice, std::string(advice)) << side;
    }
}

// A picture dropped to become a texture goes by colour where its indices
// would not give it and remapping reads it whole; otherwise by its indices,
// whose refusal then explains it.
TEST(ExplainBitmap, BetterByColourWhereTheIndicesFailAndRemappingReads)
{
    // Makes the first 24 bytes of a square PNG: 16 up to the chunk's name, then 4 each for width
    // and height. There is no pixel data, so the choice below rests on the header alone.
    const auto png = [](int side) {
        std::vector<std::uint8_t> header{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
        for (int value : {side, side})
            header.insert(header.end(), {0, 0, std::uint8_t(value >> 8), std::uint8_t(value)});
        return header;
    };
    // Two conditions must hold together for byColour: the indices would not give the picture, and
    // remapping can read it. The 24-bit file with the expected size field passes the conversion's
    // tests but still goes by colour, since its texture would not be the picture. The 512 x 512,
    // V3 and cut-short bitmaps and the 300 x 300 PNG fail the second condition and stay with the
    // indices. The last case is raw texture data, not a picture format at all.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool byColour;
    } cases[] = {
        {"8-bit, as the window writes it", Build({}), false},
        {"8-bit, top-down", Build({.height = -256}), false},
        {"24-bit", Build({.bitCount = 24, .tableEntries = 0}), true},
        {"24-bit that passes the tests", Build({.bitCount = 24, .sizeField = 66614}), true},
        {"RLE8", Build({.compression = 1, .pixelBytes = 5000}), true},
        {"wrong size field, whole pixels", Build({.sizeField = 0}), true},
        {"512 x 512", Build({.width = 512, .height = 512}), false},
        {"V3 header, which the image library refuses", Build({.headerSize = 56}), false},
        {"8-bit cut short", Build({.sizeField = 66614, .cutTo = 1078 + 1000}), false},
        {"PNG 256 x 256", png(256), true},
        {"PNG 300 x 300", png(300), false},
        {"a texture", std::vector<std::uint8_t>(65536, 7), false},
    };
    // The 24-byte PNG heads fall under the limit of 100 and are given 5,000 bytes as their size;
    // the shortest of the other cases has 2,078 bytes and uses its own length.
    for (const auto& c : cases) {
        // A PNG's size comes from the file, not from the header bytes given.
        const std::uint64_t size = c.bytes.size() < 100 ? 5000 : c.bytes.size();
        EXPECT_EQ(ExplainBytes(FileRole::Bitmap, c.bytes, size).BetterByColour(), c.byColour) << c.name;
    }
}

TEST(ExplainBitmap, ColourTableIsReadAsFourByteEntries)
{
    // Cutting at 2,000 bytes costs only pixels: the headers and the table of 3-byte entries end at
    // 14 + 12 + 768 = 794. The size passed is that of the uncut file.
    const Explanation core = ExplainBytes(FileRole::Bitmap, Build({.headerSize = 12, .cutTo = 2000}), 66330);
    ASSERT_EQ(core.colours.size(), 1024u) << "OS/2 entries of 3 bytes become 4";
    // Entry 200 starts at byte 800 once widened; its fourth byte, absent from the file, is filled
    // with 0.
    EXPECT_EQ(std::vector<std::uint8_t>(core.colours.begin() + 4 * 200, core.colours.begin() + 4 * 201),
        (std::vector<std::uint8_t>{200, 200, 200, 0}));
    const std::vector<std::uint8_t> few = Build({.coloursUsed = 58, .tableEntries = 58});
    // A short table is not padded to 256 entries: 58 of them give 232 bytes.
    EXPECT_EQ(ExplainBytes(FileRole::Bitmap, few, few.size()).colours.size(), 58u * 4);
}

// Raw files have no header, so their length is what gets judged, and a wrong length makes them not
// intact without refusing them.
TEST(ExplainRawFiles, SizeAgainstTheExpectedOne)
{
    struct Case {
        FileRole role;
        std::uint64_t size;
        bool intact;
        const char* text;
    };
    // The same 16 bytes serve as the head of every case, even the one of size 0; the stated size
    // decides the text. Being zeros, they do not look like a bitmap, which would change the answer
    // as shown at the end of this test.
    const std::vector<std::uint8_t> zeros(16, 0);
    // The counts follow from the size: 65,536 - 1,000 leaves 64,536 pixels missing, and 1,000 / 4
    // = 250 whole colours leave 250 to 255 black. A file that is too long loses nothing that is
    // needed, so its advice asks for no new copy.
    const Case cases[] = {
        {FileRole::Texture, 65536, true, "Texture, 65,536 bytes."},
        {FileRole::Texture, 1000, false, "Texture, 1,000 bytes where 65,536 are expected. The missing 64,536 pixels "
                                         "become palette index 0; take the file again from the simulator."},
        {FileRole::Texture, 70000, false, "Texture, 70,000 bytes where 65,536 are expected. Only its first 65,536 "
                                          "bytes are used."},
        {FileRole::Texture, 0, false, "An empty file where a texture of 65,536 bytes is expected. The missing 65,536 "
                                      "pixels become palette index 0; take the file again from the simulator."},
        {FileRole::Palette, 1024, true, "Palette, 1,024 bytes."},
        {FileRole::Palette, 1000, false, "Palette, 1,000 bytes where 1,024 are expected. Colours 250 to 255 are "
                                         "black; take the file again from the simulator."},
    };
    for (const Case& c : cases) {
        const Explanation e = ExplainBytes(c.role, zeros, c.size);
        EXPECT_EQ(e.Text(), c.text) << c.size;
        EXPECT_EQ(e.intact, c.intact) << c.size;
        // Even the empty texture is not refused; the text alone tells of the loss.
        EXPECT_EQ(e.refusal, "");
    }
    const std::vector<std::uint8_t> bitmap = Build({});
    // Content outweighs the role asked for: bytes that form a bitmap are named as one, and the
    // advice points to the opposite conversion instead of speaking of surplus bytes.
    EXPECT_EQ(ExplainBytes(FileRole::Texture, bitmap, bitmap.size()).Text(),
        "A BMP file of 66,614 bytes, not a texture. Convert it from bitmap to texture instead.");
}

TEST(ExplainFile, ReadsOnlyTheHeadAndNamesTheSystemsReason)
{
    TempFolder folder;
    folder.Write("plane.xaf.BMP", Build({.bitCount = 24, .tableEntries = 0}));
    // A folder with a bitmap's name exists but cannot be read as a file, so a test of existence
    // alone would not catch it.
    std::filesystem::create_directory(folder.Native("folder.BMP"));

    // No remap text is passed here, so the advice is the one to save the file again.
    const Explanation good = ExplainFile("C:\\plane.xaf.BMP", FileRole::Bitmap);
    EXPECT_TRUE(good.opened);
    EXPECT_EQ(good.advice, std::string("24-bit colour: ") + kSaveAs);

    // Both paths must end in the same explanation, whatever reason the system gives for each.
    for (const char* path : {"C:\\missing.BMP", "C:\\folder.BMP"}) {
        const Explanation e = ExplainFile(path, FileRole::Bitmap);
        EXPECT_FALSE(e.opened) << path;
        // The wording is the system's and may vary between machines, so only its presence is
        // checked; Text() leaves it out.
        EXPECT_FALSE(e.systemReason.empty()) << path;
        EXPECT_EQ(e.refusal, messages::kP11) << "a file that cannot be opened reads as zeros";
        EXPECT_EQ(e.Text(), "The file cannot be opened. Check its name and folder, that you may read it, and that it "
                            "is a file, not a folder.");
    }
    const ErrorDetail detail = DetailOf("C:\\missing.BMP", FileRole::Bitmap);
    EXPECT_EQ(detail.file, "C:\\missing.BMP");
    // The line puts the system's reason before the explanation and adds the full stop between
    // them, so the reason itself must come without one.
    EXPECT_EQ(DetailLine(detail), detail.systemReason + ". " + detail.explanation);
}

// Compares a colour table with the palette entry by entry, four bytes each, and checks both the
// kind found and the sentence made from it.
TEST(ComparePalette, SaysHowTheTableDiffers)
{
    const std::vector<std::uint8_t> palette = TestPalette();
    std::vector<std::uint8_t> reversed(1024);
    // Entry i takes colour 255 - i. As 255 is odd, no entry meets its own index, which is why all
    // 256 count as being elsewhere.
    for (std::size_t i = 0; i < 256; ++i)
        std::copy_n(palette.begin() + 4 * (255 - i), 4, reversed.begin() + 4 * i);
    std::vector<std::uint8_t> threeChanged = palette;
    // Flipping one bit of the third byte is sure to change the colour, in three separate entries,
    // hence the count of 3.
    for (std::size_t i : {0, 7, 200})
        threeChanged[4 * i + 2] ^= 0x40;
    // The fourth byte of an entry is not part of the colour: clearing it throughout must still
    // compare as the same.
    std::vector<std::uint8_t> reservedCleared = palette;
    for (std::size_t i = 0; i < 256; ++i)
        reservedCleared[4 * i + 3] = 0;

    struct Case {
        const char* name;
        std::vector<std::uint8_t> table;
        // How many entries of the table count, which can be fewer than it holds: the cases with 58
        // pass all 1,024 bytes, and only the first 232 matter.
        std::uint32_t entries;
        PaletteComparison::Kind kind;
        const char* text;
    };
    // A smaller count decides the kind before the colours do. The first 58 reversed entries hold
    // colours 255 down to 198, yet the result is Fewer, not Reordered or Differs; the differences
    // appear only in the text.
    const Case cases[] = {
        {"same, reserved bytes aside", reservedCleared, 256, PaletteComparison::Kind::Same,
            "the same colours as pal.bin"},
        {"reversed", reversed, 256, PaletteComparison::Kind::Reordered,
            "the same colours as pal.bin in another order (256 of 256 entries elsewhere)"},
        {"three changed", threeChanged, 256, PaletteComparison::Kind::Differs, "3 of 256 entries differ from pal.bin"},
        {"first 58", palette, 58, PaletteComparison::Kind::Fewer,
            "fewer entries: 58 where pal.bin has 256, all the same as its first ones"},
        {"58 of another order", reversed, 58, PaletteComparison::Kind::Fewer,
            "fewer entries: 58 where pal.bin has 256, 58 of them differ from it"},
    };
    for (const Case& c : cases) {
        const PaletteComparison result = ComparePalette(c.table, c.entries, palette);
        EXPECT_EQ(result.kind, c.kind) << c.name;
        // The palette's name is supplied by the caller and placed in the sentence as given.
        EXPECT_EQ(result.Text("pal.bin"), c.text) << c.name;
    }
}

} // namespace
