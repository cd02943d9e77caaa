/*
 * Tests the conversion of a 256-colour bitmap file into a bare 65,536-byte texture, from the
 * headers it accepts to reads and writes that fail. Bitmaps are built byte by byte, written to a
 * temporary folder that the engine sees as C:\, and passed to BmpToTexture, mostly through the
 * fixture's Convert. The outcome is read back from two places: the files in the folder, and
 * FakeHost, which records messages, dialogs, writes and refreshes as one ordered list of events
 * and holds the quick view's pixels. Switches such as host.defaultNames and context.PreviewMode
 * pick the path taken, so a test sets them before it converts.
 */
#include "engine/bmp_to_texture.h"

#include "engine/messages.h"
#include "engine/texture_to_bmp.h"
#include "platform/files.h"
#include "tests/engine/bitmap_builder.h"
#include "tests/engine/fake_host.h"
#include "tests/case_name.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::string>;

// The pattern texture under the test palette in a bitmap of `shape`.
std::vector<std::uint8_t> PatternBitmap(const BitmapShape& shape = {})
{
    return BitmapFile(PatternTexture(), TestPalette(), shape);
}

// Takes rows of 256 bytes and drops a last partial row, since the row count is rounded down.
std::vector<std::uint8_t> RowsReversed(const std::vector<std::uint8_t>& pixels)
{
    std::vector<std::uint8_t> reversed;
    // The decrement sits in the condition because row is unsigned: for 65,536 bytes the body sees
    // 255 down to 0 and the loop ends before row could wrap.
    for (std::size_t row = pixels.size() / 256; row-- > 0;)
        reversed.insert(reversed.end(), pixels.begin() + row * 256, pixels.begin() + (row + 1) * 256);
    return reversed;
}

// Convert always targets C:\Tex, so a test that needs another texture folder or a second host
// calls BmpToTexture itself.
class BmpToTextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.Native("Bmp"));
        std::filesystem::create_directories(folder.Native("Tex"));
    }
    void Convert(const std::string& bitmap) { BmpToTexture(bitmap, "C:\\Tex", context, host); }
    // Colours as drawn, top row first, so two conversions can be compared by what the user would
    // see and not only by the bytes written.
    std::vector<std::uint32_t> QuickViewPixels() const
    {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                pixels.push_back(host.quickView.Pixel(x, y));
        return pixels;
    }

    TempFolder folder;
    EngineContext context; // the palette is never read by this direction
    FakeHost host;
};

// One bitmap header and what the conversion makes of it.
struct Acceptance {
    const char* name;
    // Fields left out keep the accepted layout, so a row shows just what it changes. A true 24-bit
    // picture needs 54 + 3 * 65,536 = 196,662 bytes, which is 66,614 + 130,048, hence that row's
    // sizeDelta; it is refused for its size, while a 24-bit header on a file of 66,614 bytes
    // passes.
    BitmapShape shape;
    // The whole message text, compared after the prefix "message " that the host's events carry.
    const char* refusal = nullptr; // nullptr: accepted
    bool rowsTurned = false;       // accepted with its stored rows in reverse order

    // GoogleTest finds this through the argument's type and prints the row's name in a failure
    // instead of the raw bytes of the struct.
    friend void PrintTo(const Acceptance& row, std::ostream* out) { *out << row.name; }
};

class AcceptanceTest : public BmpToTextureTest, public testing::WithParamInterface<Acceptance> {};

// The table also pins the order of the checks: a bitmap wrong in both type and size reports P11
// alone. A size is judged by the header's field, not by the file's length, so two extra bytes are
// refused when bfSize admits them and accepted when it still says 66,614.
TEST_P(AcceptanceTest, AcceptsOrRefusesWithItsCode)
{
    const Acceptance& row = GetParam();
    // With default names the .BMP is dropped when another extension stands before it:
    // plane.xaf.BMP becomes plane.xaf.
    folder.Write("Bmp/plane.xaf.BMP", PatternBitmap(row.shape));
    Convert("C:\\Bmp\\plane.xaf.BMP");

    if (!row.refusal) {
        EXPECT_TRUE(host.messages.empty());
        // Always the 65,536 bytes at offset 1,078, whatever the header describes; only
        // a top-down picture of 8-bit rows 256 wide has them turned the right way up.
        EXPECT_EQ(folder.Read("Tex/plane.xaf"), row.rowsTurned ? RowsReversed(PatternTexture()) : PatternTexture());
        // Comparing the whole list also proves the order: the texture is on disk before the list
        // that shows it is refreshed.
        EXPECT_EQ(host.events, (Events{"written C:\\Tex\\plane.xaf", "refresh textures"}));
        EXPECT_TRUE(host.QuickViewDrawn());
    } else {
        // An ASSERT, because details[0] is read next and would not exist without a message. The
        // single event also shows that a refusal does not refresh the texture list.
        ASSERT_EQ(host.events, Events{"message " + std::string(row.refusal)});
        EXPECT_EQ(host.details[0].file, "C:\\Bmp\\plane.xaf.BMP");
        EXPECT_FALSE(host.details[0].explanation.empty());
        EXPECT_FALSE(folder.Exists("Tex/plane.xaf"));
        EXPECT_FALSE(host.QuickViewDrawn());
        EXPECT_EQ(host.quickView.refreshes(), 0);
    }
}

// The shape test passes a bitmap when any one of height, width and colour
// count is 256: each of them alone is a row, and so is each pair.
INSTANTIATE_TEST_SUITE_P(Headers, AcceptanceTest, testing::Values(
    Acceptance{"standard", {}},
    Acceptance{"no colour count", {.coloursUsed = 0}},
    Acceptance{.name = "top-down", .shape = {.height = -256}, .rowsTurned = true},
    Acceptance{"top-down 24-bit of the exact size", {.height = -256, .bitCount = 24}},
    Acceptance{"top-down 512 x 128 with 256 colours", {.width = 512, .height = -128}},
    Acceptance{"256 x 128", {.height = 128}},
    Acceptance{"256 wide only", {.height = 128, .coloursUsed = 0}},
    Acceptance{"256 high only", {.width = 512, .coloursUsed = 0}},
    Acceptance{"256 colours only", {.width = 512, .height = 128}},
    Acceptance{"256 high with 16 colours", {.width = 128, .coloursUsed = 16}},
    Acceptance{"24-bit of the exact size", {.bitCount = 24}},
    Acceptance{"compressed of the exact size", {.compression = 1}},
    Acceptance{"longer than its size field says", {.sizeDelta = 2, .sizeFieldLies = true}},
    Acceptance{"wrong type", {.type = 0x4D42 + 1}, "Error! Wrong BMP type file! (P11)"},
    Acceptance{"wrong type and size", {.type = 0, .sizeDelta = 7}, "Error! Wrong BMP type file! (P11)"},
    Acceptance{"two bytes longer", {.sizeDelta = 2}, "Error! Wrong BMP type file! (P12)"},
    Acceptance{"one byte shorter", {.sizeDelta = -1}, "Error! Wrong BMP type file! (P12)"},
    Acceptance{"24-bit of its real size", {.sizeDelta = 3 * 65536 - 65536 - 1024, .bitCount = 24, .coloursUsed = 0},
        "Error! Wrong BMP type file! (P12)"},
    Acceptance{"none of the three 256", {.width = 512, .height = 128, .coloursUsed = 0},
        "Error! Wrong BMP type file! (P14)"},
    Acceptance{"each of the three 257", {.width = 257, .height = 257, .coloursUsed = 257},
        "Error! Wrong BMP type file! (P14)"},
    Acceptance{"each of the three 255", {.width = 255, .height = 255, .coloursUsed = 255},
        "Error! Wrong BMP type file! (P14)"},
    Acceptance{"top-down 256 high is not 256", {.width = 512, .height = -256, .coloursUsed = 0},
        "Error! Wrong BMP type file! (P14)"}),
    CaseName());

TEST_F(BmpToTextureTest, TopDownBitmapBecomesTheSameTextureAsItsBottomUpTwin)
{
    // The same picture stored both ways: top-down keeps its top row first.
    std::vector<std::uint8_t> topDown = PatternBitmap({.height = -256});
    const std::vector<std::uint8_t> reversed = RowsReversed(PatternTexture());
    // 1,078 is where the pixels start: 54 header bytes plus 1,024 of palette. The 65,536 bytes
    // copied end exactly at the file's end.
    std::copy(reversed.begin(), reversed.end(), topDown.begin() + 1078);
    folder.Write("Bmp/a.BMP", topDown);
    folder.Write("Bmp/b.BMP", PatternBitmap());
    Convert("C:\\Bmp\\a.BMP");
    // Taken before the second conversion, which draws over the same quick view.
    const std::vector<std::uint32_t> topDownView = QuickViewPixels();
    Convert("C:\\Bmp\\b.BMP");
    EXPECT_EQ(folder.Read("Tex/a.BMP"), PatternTexture()) << "named by FileNameOf, no extension added";
    EXPECT_EQ(folder.Read("Tex/b.BMP"), PatternTexture());
    EXPECT_EQ(topDownView, QuickViewPixels()) << "the quick view the right way up too";
    EXPECT_TRUE(host.messages.empty());
}

// A file that cannot be opened yields four messages, and each must carry the full detail, not just
// the first.
TEST_F(BmpToTextureTest, MessagesNameTheFileAndTheSystemsReason)
{
    Convert("C:\\Bmp\\gone.BMP");
    ASSERT_EQ(host.details.size(), 4u);
    for (const ErrorDetail& detail : host.details) {
        EXPECT_EQ(detail.file, "C:\\Bmp\\gone.BMP");
        EXPECT_FALSE(detail.systemReason.empty());
        EXPECT_EQ(detail.explanation, "The file cannot be opened. Check its name and folder, that you may read it, "
                                      "and that it is a file, not a folder.");
    }
}

TEST_F(BmpToTextureTest, RoundTripUnderDefaultNamesIsByteIdentical)
{
    folder.Write("Tex/plane.xaf", PatternTexture());
    folder.Write("pal.bin", TestPalette());
    context.PalettePath = "C:\\pal.bin";
    TextureToBmp("C:\\Tex\\plane.xaf", "C:\\Bmp", context, host);
    // Without this the last check would pass on the texture written at the start, even if the way
    // back wrote nothing.
    std::filesystem::remove(folder.Native("Tex/plane.xaf"));
    Convert("C:\\Bmp\\plane.xaf.BMP");
    EXPECT_EQ(folder.Read("Tex/plane.xaf"), PatternTexture());
}

// The conversion goes on past the failed open, so the messages come in this order and end with the
// type check's P11, which is the one that refuses.
TEST_F(BmpToTextureTest, MissingBitmapShowsItsMessagesAndIsRefused)
{
    Convert("C:\\Bmp\\gone.BMP");
    EXPECT_EQ(host.messages, (std::vector<std::string>{std::string(messages::kP8), std::string(messages::kP9),
        std::string(messages::kP10), std::string(messages::kP11)}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Native("Tex")));
}

TEST_F(BmpToTextureTest, ShortBitmapWithAGoodHeaderIsPaddedWithZeros)
{
    // The file really holds 1,078 + 1,000 = 2,078 bytes, but its size field still says 66,614, so
    // it passes the size check and the lack shows up only when the pixels are read.
    folder.Write("Bmp/cut.xaf.BMP", PatternBitmap({.sizeDelta = 1000 - 65536, .sizeFieldLies = true}));
    Convert("C:\\Bmp\\cut.xaf.BMP");
    std::vector<std::uint8_t> expected = PatternTexture(1000);
    expected.resize(kTextureBytes, 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(folder.Read("Tex/cut.xaf"), expected);
    // The padding is told as a warning, kept apart from the messages, which must stay empty.
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_NE(host.warnings[0].find("2,078 bytes where 66,614 are expected"), std::string::npos) << host.warnings[0];
}

TEST_F(BmpToTextureTest, PreviewModeTestsAndDrawsWithTheBitmapsColours)
{
    context.PreviewMode = true;
    // With default names off a write would first ask for a name, so the events below prove that
    // preview mode neither asks nor writes.
    host.defaultNames = false;
    folder.Write("Bmp/good.BMP", PatternBitmap());
    folder.Write("Bmp/bad.BMP", PatternBitmap({.sizeDelta = 2}));

    Convert("C:\\Bmp\\good.BMP");
    EXPECT_EQ(host.events, Events{"refresh textures"});
    // The texture's first byte is the left end of the bottom row, which the quick view shows at y
    // = 255.
    EXPECT_EQ(host.quickView.Pixel(0, 255), TestPaletteColour(PatternTexture()[0]));

    Convert("C:\\Bmp\\bad.BMP");
    EXPECT_EQ(host.messages, std::vector<std::string>{std::string(messages::kP12)});
    EXPECT_TRUE(std::filesystem::is_empty(folder.Native("Tex")));
}

TEST_F(BmpToTextureTest, DialogProposesTheBaseNameInTheTextureFolder)
{
    host.defaultNames = false;
    folder.Write("Bmp/plane.xaf.BMP", PatternBitmap());
    Convert("C:\\Bmp\\plane.xaf.BMP");
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].filter, "Textures (*.*af)|*.*af| All Files (*.*)|*.*");
    EXPECT_EQ(host.dialogs[0].proposedName, "plane");
    EXPECT_EQ(host.dialogs[0].initialFolder, "C:\\Tex");
    EXPECT_EQ(host.dialogs[0].filterIndex, 2);
    // No dialogAnswer is set, which the conversion takes as a cancel; the texture list is
    // refreshed all the same.
    EXPECT_EQ(host.events, (Events{"dialog", "refresh textures"})) << "cancelled: nothing written, no message";
    EXPECT_TRUE(std::filesystem::is_empty(folder.Native("Tex")));
}

TEST_F(BmpToTextureTest, NeverReplacesTheBitmapItReads)
{
    // plane.BMP converts to a texture named plane.BMP: in its own folder that is the source.
    const std::vector<std::uint8_t> bitmap = PatternBitmap();
    folder.Write("Bmp/plane.BMP", bitmap);
    // Called directly because the target folder must be the bitmap's own for the default name to
    // land on the source.
    BmpToTexture("C:\\Bmp\\plane.BMP", "C:\\Bmp", context, host);
    EXPECT_EQ(host.events, (Events{"message Error Writing AF File (P17)", "refresh textures"}));
    EXPECT_EQ(folder.Read("Bmp/plane.BMP"), bitmap);

    FakeHost chooser;
    chooser.defaultNames = false;
    // The same file spelled another way: comparing the two paths as text would miss it and
    // overwrite the source.
    chooser.dialogAnswer = "C:\\Bmp\\..\\Bmp\\plane.BMP";
    BmpToTexture("C:\\Bmp\\plane.BMP", "C:\\Tex", context, chooser);
    EXPECT_EQ(chooser.messages, std::vector<std::string>{"Error Writing AF File (P17)"});
    EXPECT_EQ(folder.Read("Bmp/plane.BMP"), bitmap);
}

TEST_F(BmpToTextureTest, BitmapIsNotHeldOpenAfterARefusal)
{
    folder.Write("Bmp/bad.BMP", PatternBitmap({.type = 1}));
    {
        // Held only to the end of this block, so that the check after the conversion can see no
        // handle but one the conversion left open.
        const platform::File held = platform::File::OpenForReading("C:\\Bmp\\bad.BMP");
        ASSERT_TRUE(IsHeldOpen(folder.Native("Bmp/bad.BMP"))) << "the check sees a file held open";
    }
    Convert("C:\\Bmp\\bad.BMP");
    EXPECT_FALSE(IsHeldOpen(folder.Native("Bmp/bad.BMP")));
}

TEST_F(BmpToTextureTest, FailedWriteIsReportedAndTheOldTextureKept)
{
    folder.Write("Bmp/plane.xaf.BMP", PatternBitmap());
    // A folder under the texture's name makes the write fail on every platform, and it must still
    // be there afterwards.
    std::filesystem::create_directory(folder.Native("Tex/plane.xaf"));
    Convert("C:\\Bmp\\plane.xaf.BMP");
    EXPECT_EQ(host.events, (Events{"message Error Writing AF File (P17)", "refresh textures"}));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Native("Tex/plane.xaf")));
}

} // namespace
