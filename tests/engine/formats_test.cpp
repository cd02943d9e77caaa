/*
 * Checks the arithmetic, byte layout and acceptance rules of bitmap headers against fixed numbers.
 * The first tests take the standard texture header, work out its sizes, encode it to bytes and
 * decode a changed copy again. The last two use tables that pair field values with the expected
 * verdict on whether a header passes for a texture. A refusal is a message text, and an empty one
 * means the header is accepted.
 */
#include "engine/formats.h"

#include "engine/messages.h"

#include <gtest/gtest.h>

namespace {

TEST(Formats, DerivedSizesOfTheStandardHeader)
{
    // One byte per pixel gives rows of 256 bytes and 65,536 for the picture. The pixels start
    // after 14 + 40 bytes of headers and 1,024 of colour table, at 1,078, and 1,078 + 65,536 =
    // 66,614.
    const platform::BitmapInfoHeader h = StandardTextureHeader();
    EXPECT_EQ(RowBytes(h), 256u);
    EXPECT_EQ(PixelBufferBytes(h), kTextureBytes);
    EXPECT_EQ(PixelOffset(h), 1078u);
    EXPECT_EQ(BitmapFileBytes(h), 66614u);
}

TEST(Formats, HeadersEncodeFieldByFieldLittleEndian)
{
    // Comparing the whole array would expose padding: a struct with a 2-byte field ahead of a
    // 4-byte one normally takes more than 14 bytes in memory. The size 66,614 is 0x00010436,
    // stored as 36 04 01 00.
    const auto file = EncodeFileHeader(FileHeaderFor(StandardTextureHeader()));
    const std::array<std::uint8_t, 14> expectedFile{
        'B', 'M',               // bfType
        0x36, 0x04, 0x01, 0x00, // bfSize 66,614
        0, 0, 0, 0,             // reserved
        0x36, 0x04, 0, 0};      // bfOffBits 1,078
    EXPECT_EQ(file, expectedFile);

    const auto info = EncodeInfoHeader(StandardTextureHeader());
    const std::array<std::uint8_t, 40> expectedInfo{
        40, 0, 0, 0,      // biSize
        0, 1, 0, 0,       // biWidth 256
        0, 1, 0, 0,       // biHeight 256, bottom-up
        1, 0,             // biPlanes
        8, 0,             // biBitCount
        0, 0, 0, 0,       // biCompression
        0, 0, 1, 0,       // biSizeImage 65,536
        0, 0, 0, 0,       // biXPelsPerMeter
        0, 0, 0, 0,       // biYPelsPerMeter
        0, 1, 0, 0,       // biClrUsed 256
        0, 0, 0, 0};      // biClrImportant
    EXPECT_EQ(info, expectedInfo);
}

TEST(Formats, DecodingReversesEncoding)
{
    platform::BitmapInfoHeader h = StandardTextureHeader();
    // A negative height means rows stored top-down. The file header checks below still expect
    // 66,614 bytes, so the size has to be worked out from the height without its sign.
    h.biHeight = -256;
    h.biXPelsPerMeter = 2835;
    const platform::BitmapInfoHeader back = DecodeInfoHeader(EncodeInfoHeader(h));
    EXPECT_EQ(back.biHeight, -256);
    EXPECT_EQ(back.biXPelsPerMeter, 2835);
    EXPECT_EQ(back.biClrUsed, 256u);

    const auto bytes = EncodeFileHeader(FileHeaderFor(h));
    // The type and the other 12 bytes are decoded by separate calls, so the encoded header is cut
    // at offset 2.
    const BitmapFileHeader f = DecodeFileHeaderRest(DecodeType(std::span<const std::uint8_t, 2>(bytes.data(), 2)),
        std::span<const std::uint8_t, 12>(bytes.data() + 2, 12));
    EXPECT_EQ(f.bfType, kBitmapType);
    EXPECT_EQ(f.bfSize, 66614u);
    EXPECT_EQ(f.bfOffBits, 1078u);
}

// A bitmap passes for a texture when any one of height, width and colour count
// is 256; no other field counts, and -256 is not 256.
TEST(Formats, TextureShapeNeedsOneOfThreeFieldsAt256)
{
    struct Row {
        const char* name;
        std::int32_t width;
        std::int32_t height;
        std::uint32_t colours;
        bool passes;
    };
    // The rows with 257 and 255 show that the rule is equality with 256, not a limit in either
    // direction.
    const Row rows[] = {
        {"all three", 256, 256, 256, true},
        {"width and height", 256, 256, 0, true},
        {"width only", 256, 128, 0, true},
        {"height only", 512, 256, 16, true},
        {"colours only", 512, 128, 256, true},
        {"none", 512, 128, 0, false},
        {"each one above", 257, 257, 257, false},
        {"each one below", 255, 255, 255, false},
        {"top-down height only", 512, -256, 0, false},
        {"zero everywhere", 0, 0, 0, false},
    };
    for (const Row& row : rows) {
        platform::BitmapInfoHeader h = StandardTextureHeader();
        h.biWidth = row.width;
        h.biHeight = row.height;
        h.biClrUsed = row.colours;
        h.biBitCount = 24; // never looked at
        EXPECT_EQ(HasTextureShape(h), row.passes) << row.name;
        EXPECT_EQ(InfoHeaderRefusal(h), row.passes ? std::string_view() : messages::kP14) << row.name;
    }
}

// "BM" first, then exactly 66,614 bytes; reserved fields and the pixel offset never count.
TEST(Formats, FileHeaderRefusalChecksTypeThenSize)
{
    struct Row {
        const char* name;
        std::uint16_t type;
        std::uint32_t size;
        std::uint32_t offBits;
        std::string_view refusal;
    };
    // The type is a little-endian 16-bit value, so "BM" reads as 0x4D42 and the swapped letters as
    // 0x424D. The row with both fields wrong expects kP11, which fixes the order of the two
    // checks.
    const Row rows[] = {
        {"standard", 0x4D42, 66614, 1078, {}},
        {"pixels elsewhere", 0x4D42, 66614, 54, {}},
        {"\"MB\"", 0x424D, 66614, 1078, messages::kP11},
        {"wrong type and size", 0, 7, 1078, messages::kP11},
        {"one byte short", 0x4D42, 66613, 1078, messages::kP12},
        {"one byte long", 0x4D42, 66615, 1078, messages::kP12},
        {"only the colour table and pixels", 0x4D42, 66560, 1078, messages::kP12},
    };
    for (const Row& row : rows) {
        BitmapFileHeader f;
        f.bfType = row.type;
        f.bfSize = row.size;
        f.bfReserved1 = 0x1234;
        f.bfOffBits = row.offBits;
        EXPECT_EQ(FileHeaderRefusal(f), row.refusal) << row.name;
    }
}

} // namespace
