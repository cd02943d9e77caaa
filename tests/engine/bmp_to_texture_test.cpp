#include "engine/bmp_to_texture.h"

#include "engine/messages.h"
#include "engine/texture_to_bmp.h"
#include "platform/files.h"
#include "tests/engine/fake_host.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::string>;

// A bitmap as a paint program might save it: the standard layout with some
// header fields changed, and the whole file `extra` bytes longer or shorter.
struct BitmapShape {
    const char* name;
    std::uint16_t type = kBitmapType;
    std::int64_t sizeDelta = 0;     // added to bfSize and to the file's real length
    std::int32_t width = 256;
    std::int32_t height = 256;
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 256;
    bool sizeFieldLies = false;     // bfSize stays 66,614 whatever the real length
    const char* refusal = nullptr;  // nullptr: accepted
};

std::vector<std::uint8_t> BuildBitmap(const BitmapShape& shape)
{
    platform::BitmapInfoHeader info = StandardTextureHeader();
    info.biWidth = shape.width;
    info.biHeight = shape.height;
    info.biBitCount = shape.bitCount;
    info.biCompression = shape.compression;
    info.biClrUsed = shape.coloursUsed;
    BitmapFileHeader file = FileHeaderFor(StandardTextureHeader());
    file.bfType = shape.type;
    if (!shape.sizeFieldLies)
        file.bfSize = static_cast<std::uint32_t>(file.bfSize + shape.sizeDelta);

    const auto fileBytes = EncodeFileHeader(file);
    const auto infoBytes = EncodeInfoHeader(info);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(66614);
    bytes.insert(bytes.end(), fileBytes.begin(), fileBytes.end());
    bytes.insert(bytes.end(), infoBytes.begin(), infoBytes.end());
    const auto palette = TestPalette();
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    const auto pixels = PatternTexture();
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    bytes.resize(static_cast<std::size_t>(static_cast<std::int64_t>(bytes.size()) + shape.sizeDelta), 0x5A);
    return bytes;
}

std::vector<std::uint8_t> RowsReversed(const std::vector<std::uint8_t>& pixels)
{
    std::vector<std::uint8_t> reversed;
    for (std::size_t row = pixels.size() / 256; row-- > 0;)
        reversed.insert(reversed.end(), pixels.begin() + row * 256, pixels.begin() + (row + 1) * 256);
    return reversed;
}

class BmpToTextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.Native("Bmp"));
        std::filesystem::create_directories(folder.Native("Tex"));
    }
    void Convert(const std::string& bitmap) { BmpToTexture(bitmap, "C:\\Tex", context, host); }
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

class AcceptanceTest : public BmpToTextureTest, public testing::WithParamInterface<BitmapShape> {};

TEST_P(AcceptanceTest, AcceptsOrRefusesWithItsCode)
{
    const BitmapShape& shape = GetParam();
    folder.Write("Bmp/plane.xaf.BMP", BuildBitmap(shape));
    Convert("C:\\Bmp\\plane.xaf.BMP");

    if (!shape.refusal) {
        EXPECT_TRUE(host.messages.empty());
        // Always the 65,536 bytes at offset 1,078, whatever the header describes; a
        // top-down picture's rows turned the right way up.
        EXPECT_EQ(folder.Read("Tex/plane.xaf"), shape.height == -256 ? RowsReversed(PatternTexture()) : PatternTexture());
        EXPECT_EQ(host.events, (Events{"written C:\\Tex\\plane.xaf", "refresh textures"}));
        EXPECT_TRUE(host.QuickViewDrawn());
    } else {
        EXPECT_EQ(host.events, Events{"message " + std::string(shape.refusal)});
        EXPECT_EQ(host.details[0].file, "C:\\Bmp\\plane.xaf.BMP");
        EXPECT_FALSE(host.details[0].explanation.empty());
        EXPECT_FALSE(folder.Exists("Tex/plane.xaf"));
        EXPECT_FALSE(host.QuickViewDrawn());
        EXPECT_EQ(host.quickView.refreshes(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Headers, AcceptanceTest, testing::Values(
    BitmapShape{.name = "standard"},
    BitmapShape{.name = "no colour count", .coloursUsed = 0},
    BitmapShape{.name = "top-down", .height = -256},
    BitmapShape{.name = "256 x 128", .height = 128},
    BitmapShape{.name = "512 x 128 with 256 colours", .width = 512, .height = 128},
    BitmapShape{.name = "24-bit of the exact size", .bitCount = 24},
    BitmapShape{.name = "compressed of the exact size", .compression = 1},
    BitmapShape{.name = "wrong type", .type = 0x4D42 + 1, .refusal = "Error! Wrong BMP type file! (P11)"},
    BitmapShape{.name = "wrong type and size", .type = 0, .sizeDelta = 7, .refusal = "Error! Wrong BMP type file! (P11)"},
    BitmapShape{.name = "two bytes longer", .sizeDelta = 2, .refusal = "Error! Wrong BMP type file! (P12)"},
    BitmapShape{.name = "24-bit of its real size", .sizeDelta = 3 * 65536 - 65536 - 1024, .bitCount = 24,
        .coloursUsed = 0, .refusal = "Error! Wrong BMP type file! (P12)"},
    BitmapShape{.name = "none of the three 256", .width = 512, .height = 128, .coloursUsed = 0,
        .refusal = "Error! Wrong BMP type file! (P14)"}),
    [](const testing::TestParamInfo<BitmapShape>& info) {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(BmpToTextureTest, TopDownBitmapBecomesTheSameTextureAsItsBottomUpTwin)
{
    // The same picture stored both ways: top-down keeps its top row first.
    std::vector<std::uint8_t> topDown = BuildBitmap({.name = "top-down", .height = -256});
    const std::vector<std::uint8_t> reversed = RowsReversed(PatternTexture());
    std::copy(reversed.begin(), reversed.end(), topDown.begin() + 1078);
    folder.Write("Bmp/a.BMP", topDown);
    folder.Write("Bmp/b.BMP", BuildBitmap({.name = "bottom-up"}));
    Convert("C:\\Bmp\\a.BMP");
    const std::vector<std::uint32_t> topDownView = QuickViewPixels();
    Convert("C:\\Bmp\\b.BMP");
    EXPECT_EQ(folder.Read("Tex/a.BMP"), PatternTexture()) << "named by FileNameOf, no extension added";
    EXPECT_EQ(folder.Read("Tex/b.BMP"), PatternTexture());
    EXPECT_EQ(topDownView, QuickViewPixels()) << "the quick view the right way up too";
    EXPECT_TRUE(host.messages.empty());
}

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
    std::filesystem::remove(folder.Native("Tex/plane.xaf"));
    Convert("C:\\Bmp\\plane.xaf.BMP");
    EXPECT_EQ(folder.Read("Tex/plane.xaf"), PatternTexture());
}

TEST_F(BmpToTextureTest, MissingBitmapShowsItsMessagesAndIsRefused)
{
    Convert("C:\\Bmp\\gone.BMP");
    EXPECT_EQ(host.messages, (std::vector<std::string>{std::string(messages::kP8), std::string(messages::kP9),
        std::string(messages::kP10), std::string(messages::kP11)}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Native("Tex")));
}

TEST_F(BmpToTextureTest, ShortBitmapWithAGoodHeaderIsPaddedWithZeros)
{
    std::vector<std::uint8_t> bytes = BuildBitmap({.name = "standard"});
    bytes.resize(1078 + 1000);
    folder.Write("Bmp/cut.xaf.BMP", bytes);
    Convert("C:\\Bmp\\cut.xaf.BMP");
    std::vector<std::uint8_t> expected = PatternTexture(1000);
    expected.resize(kTextureBytes, 0);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(folder.Read("Tex/cut.xaf"), expected);
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_NE(host.warnings[0].find("2,078 bytes where 66,614 are expected"), std::string::npos) << host.warnings[0];
}

TEST_F(BmpToTextureTest, PreviewModeTestsAndDrawsWithTheBitmapsColours)
{
    context.PreviewMode = true;
    host.check = CheckValue::Unchecked;
    folder.Write("Bmp/good.BMP", BuildBitmap({.name = "standard"}));
    folder.Write("Bmp/bad.BMP", BuildBitmap({.name = "long", .sizeDelta = 2}));

    Convert("C:\\Bmp\\good.BMP");
    EXPECT_EQ(host.events, Events{"refresh textures"});
    EXPECT_EQ(host.quickView.Pixel(0, 255), TestPaletteColour(PatternTexture()[0]));

    Convert("C:\\Bmp\\bad.BMP");
    EXPECT_EQ(host.messages, std::vector<std::string>{std::string(messages::kP12)});
    EXPECT_TRUE(std::filesystem::is_empty(folder.Native("Tex")));
}

TEST_F(BmpToTextureTest, DialogProposesTheBaseNameInTheTextureFolder)
{
    host.check = CheckValue::Unchecked;
    folder.Write("Bmp/plane.xaf.BMP", BuildBitmap({.name = "standard"}));
    Convert("C:\\Bmp\\plane.xaf.BMP");
    ASSERT_EQ(host.dialogs.size(), 1u);
    EXPECT_EQ(host.dialogs[0].filter, "Textures (*.*af)|*.*af| All Files (*.*)|*.*");
    EXPECT_EQ(host.dialogs[0].proposedName, "plane");
    EXPECT_EQ(host.dialogs[0].initialFolder, "C:\\Tex");
    EXPECT_EQ(host.dialogs[0].filterIndex, 2);
    EXPECT_EQ(host.events, (Events{"dialog", "refresh textures"})) << "cancelled: nothing written, no message";
    EXPECT_TRUE(std::filesystem::is_empty(folder.Native("Tex")));
}

TEST_F(BmpToTextureTest, NeverReplacesTheBitmapItReads)
{
    // plane.BMP converts to a texture named plane.BMP: in its own folder that is the source.
    const std::vector<std::uint8_t> bitmap = BuildBitmap({.name = "standard"});
    folder.Write("Bmp/plane.BMP", bitmap);
    BmpToTexture("C:\\Bmp\\plane.BMP", "C:\\Bmp", context, host);
    EXPECT_EQ(host.events, (Events{"message Error Writing AF File (P17)", "refresh textures"}));
    EXPECT_EQ(folder.Read("Bmp/plane.BMP"), bitmap);

    FakeHost chooser;
    chooser.check = CheckValue::Unchecked;
    chooser.dialogAnswer = "C:\\Bmp\\..\\Bmp\\plane.BMP";
    BmpToTexture("C:\\Bmp\\plane.BMP", "C:\\Tex", context, chooser);
    EXPECT_EQ(chooser.messages, std::vector<std::string>{"Error Writing AF File (P17)"});
    EXPECT_EQ(folder.Read("Bmp/plane.BMP"), bitmap);
}

TEST_F(BmpToTextureTest, BitmapIsNotHeldOpenAfterARefusal)
{
    folder.Write("Bmp/bad.BMP", BuildBitmap({.name = "bad", .type = 1}));
    {
        const platform::File held = platform::File::OpenForReading("C:\\Bmp\\bad.BMP");
        ASSERT_TRUE(IsHeldOpen(folder.Native("Bmp/bad.BMP"))) << "the check sees a file held open";
    }
    Convert("C:\\Bmp\\bad.BMP");
    EXPECT_FALSE(IsHeldOpen(folder.Native("Bmp/bad.BMP")));
}

TEST_F(BmpToTextureTest, FailedWriteIsReportedAndTheOldTextureKept)
{
    folder.Write("Bmp/plane.xaf.BMP", BuildBitmap({.name = "standard"}));
    std::filesystem::create_directory(folder.Native("Tex/plane.xaf"));
    Convert("C:\\Bmp\\plane.xaf.BMP");
    EXPECT_EQ(host.events, (Events{"message Error Writing AF File (P17)", "refresh textures"}));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Native("Tex/plane.xaf")));
}

} // namespace
