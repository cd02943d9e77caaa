// The plain true-colour layouts are read without the image library; what they
// give must be exactly what the library gives for the same file, and every
// other layout must be left to it.

#include "picture_import/plain_bitmap.h"

#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The values MakeBitmap writes into the file. A row that leaves out the masks gets the usual red
// mask and no alpha; green and blue are fixed in MakeBitmap.
struct Layout {
    const char* name;
    std::uint32_t headerBytes;
    std::uint16_t bits;
    std::uint32_t compression;
    std::int32_t width;
    std::int32_t height; // negative: top-down
    std::uint32_t redMask = 0x00FF0000; // BI_BITFIELDS only
    std::uint32_t alphaMask = 0;        // BI_BITFIELDS in a V4 or V5 header only
};

// Writes the lowest count bytes of value, least significant first: 0x00FF0000 over 4 bytes becomes
// 00 00 FF 00. Nothing checks the range, so at + count must not exceed the size. A negative height
// arrives as its two's complement, so -256 becomes 00 FF FF FF.
void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A bitmap of `layout` whose pixels all differ from their neighbours and from the other rows.
std::vector<std::uint8_t> MakeBitmap(const Layout& layout)
{
    const bool bitFields = layout.compression == 3;
    // With a 40-byte header the three masks follow it as 12 extra bytes; larger headers contain
    // them. Either way they start at offset 54, which is 14 + 40, and the pixels start at 66 in
    // the first case and at 138 with a 124-byte header.
    const std::size_t masksBytes = bitFields && layout.headerBytes == 40 ? 12 : 0;
    const std::size_t pixelsAt = 14 + layout.headerBytes + masksBytes;
    // Rows are padded to a multiple of 4 bytes: 255 pixels of 24 bits take 765 bytes and are
    // stored in 768.
    const std::size_t rowBytes = (std::size_t(layout.width) * layout.bits + 31) / 32 * 4;
    const std::size_t rows = std::size_t(layout.height < 0 ? -layout.height : layout.height);
    std::vector<std::uint8_t> bytes(pixelsAt + rowBytes * rows);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put(bytes, 2, std::uint32_t(bytes.size()), 4);
    Put(bytes, 10, std::uint32_t(pixelsAt), 4);
    Put(bytes, 14, layout.headerBytes, 4);
    Put(bytes, 18, std::uint32_t(layout.width), 4);
    Put(bytes, 22, std::uint32_t(layout.height), 4);
    Put(bytes, 26, 1, 2);
    Put(bytes, 28, layout.bits, 2);
    Put(bytes, 30, layout.compression, 4);
    Put(bytes, 34, std::uint32_t(rowBytes * rows), 4);
    if (bitFields) {
        Put(bytes, 54, layout.redMask, 4);
        Put(bytes, 58, 0x0000FF00, 4);
        Put(bytes, 62, 0x000000FF, 4);
        // A 40-byte header has no alpha mask, and offset 66 is already its first pixel byte.
        if (layout.headerBytes >= 108)
            Put(bytes, 66, layout.alphaMask, 4);
    }
    // Each byte depends only on its offset, so a failing pixel can be reproduced. Row padding is
    // filled as well, which shows up a reader that takes it for pixels.
    for (std::size_t i = pixelsAt; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    return bytes;
}

TEST(PlainBitmapTest, GivesWhatTheImageLibraryGives)
{
    const Layout layouts[] = {
        {"24-bit, bottom-up", 40, 24, 0, 256, 256},
        {"24-bit, top-down", 40, 24, 0, 256, -256},
        {"24-bit, 124-byte header", 124, 24, 0, 256, 256},
        {"32-bit, uncompressed", 40, 32, 0, 256, 256},
        {"32-bit, bit fields, 40-byte header", 40, 32, 3, 256, 256},
        {"32-bit, bit fields, 124-byte header, top-down", 124, 32, 3, 256, -256},
        {"32-bit, bit fields, 108-byte header", 108, 32, 3, 256, 256},
        {"32-bit, bit fields with alpha, 124-byte header", 124, 32, 3, 256, 256, 0x00FF0000, 0xFF000000},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const std::vector<std::uint8_t> file = MakeBitmap(layout);
        DecodedPicture picture;
        ASSERT_TRUE(DecodePlainBitmap(file, picture));
        const bool alpha = layout.alphaMask != 0;
        // Both sides are brought to 32 bits a pixel, so that pixel() can be compared with the
        // decoded value directly.
        const QImage image = QImage::fromData(file.data(), int(file.size()), "BMP")
                                 .convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        // The sizes are asserted because the loops below index both pictures; a file the library
        // could not read would give a null image.
        ASSERT_EQ(image.size(), QSize(256, 256));
        ASSERT_EQ(picture.rgb.size(), 256u * 256u);
        EXPECT_TRUE(picture.indices.empty());
        EXPECT_EQ(picture.alpha, alpha);
        // Without alpha the high byte means nothing; with it, it is compared too.
        const Rgb compared = alpha ? 0xFFFFFFFF : 0xFFFFFF;
        // Differences are counted, so a wrong layout gives one failure and not up to 65536. Index
        // y * 256 + x also demands that the top row comes first, whichever way up the file stores
        // its rows.
        int differing = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                differing += (picture.rgb[std::size_t(y) * 256 + std::size_t(x)] & compared) != (image.pixel(x, y) & compared);
        EXPECT_EQ(differing, 0);
    }
}

TEST(PlainBitmapTest, LeavesEveryOtherLayoutToTheImageLibrary)
{
    // MakeBitmap sets green to 0x0000FF00 and blue to 0x000000FF. A red mask of 0x0000FF00
    // therefore coincides with green, an alpha mask of 0x000000FF coincides with blue, and
    // 0x0000F00F is split into two runs of bits.
    const Layout layouts[] = {
        {"8-bit", 40, 8, 0, 256, 256},
        {"16-bit, bit fields not one run", 40, 16, 3, 256, 256, 0x0000F00F},
        {"16-bit, bit fields overlapping", 40, 16, 3, 256, 256, 0x0000FF00},
        {"16-bit, 12-byte header", 12, 16, 0, 256, 256},
        {"32-bit, alpha mask in another place", 124, 32, 3, 256, 256, 0x00FF0000, 0x000000FF},
        {"RLE8", 40, 8, 1, 256, 256},
        {"other masks", 40, 32, 3, 256, 256, 0x0000FF00},
        {"OS/2 header", 12, 24, 0, 256, 256},
        {"64-byte header", 64, 24, 0, 256, 256},
        {"255 wide", 40, 24, 0, 255, 256},
        {"512 high", 40, 24, 0, 256, 512},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        DecodedPicture picture;
        // A marker value: a refused file must leave the caller's picture as it was.
        picture.width = 7;
        EXPECT_FALSE(DecodePlainBitmap(MakeBitmap(layout), picture));
        EXPECT_EQ(picture.width, 7); // untouched
    }

    // The whole file has 54 + 768 * 256 = 196662 bytes; with one byte missing the last row is
    // incomplete, and the file must be refused.
    std::vector<std::uint8_t> cutShort = MakeBitmap({"24-bit", 40, 24, 0, 256, 256});
    cutShort.pop_back();
    DecodedPicture picture;
    EXPECT_FALSE(DecodePlainBitmap(cutShort, picture));
    std::vector<std::uint8_t> pixelsInHeader = MakeBitmap({"24-bit", 40, 24, 0, 256, 256});
    // Offset 20 places the pixels inside the headers, which take up the first 54 bytes.
    Put(pixelsInHeader, 10, 20, 4);
    EXPECT_FALSE(DecodePlainBitmap(pixelsInHeader, picture));
    // One byte fewer than the 14-byte file header and a 40-byte header need together.
    EXPECT_FALSE(DecodePlainBitmap(std::vector<std::uint8_t>(53, 'B'), picture));
}

// 16-bit channels are made 8 bits wide by repeating their bits, as reference
// decoders do, so that 5-bit 31 is 255 and white stays white: exact values,
// not the image library's, which shifts (31 gives 248).
TEST(PlainBitmapTest, SixteenBitChannelsAreWidenedByRepeatingTheirBits)
{
    struct Row {
        const char* name;
        std::uint32_t headerBytes;
        std::uint32_t compression;
        std::uint32_t masks[4]; // red, green, blue, alpha (V4 and V5 headers)
        std::int32_t height;
        std::vector<std::uint16_t> pixels; // the top row's first pixels
        // Where the alpha mask is 0, the high byte is expected to be FF, so the pixel counts as
        // opaque.
        std::vector<Rgb> expected;         // as 0xAARRGGBB
    } rows[] = {
        {"5-5-5, no bit fields", 40, 0, {}, 256,
            {0x7FFF, 0x0000, 0x4210, 0x7C00, 0x03E0, 0x001F, 0x0421},
            {0xFFFFFFFF, 0xFF000000, 0xFF848484, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF080808}},
        {"5-6-5 bit fields, top-down", 40, 3, {0xF800, 0x07E0, 0x001F, 0}, -256,
            {0xFFFF, 0xF800, 0x07E0, 0x0020, 0x8410},
            {0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF000400, 0xFF848284}},
        {"5-5-5 bit fields, V5 header without alpha", 124, 3, {0x7C00, 0x03E0, 0x001F, 0}, 256,
            {0x7FFF, 0x0421}, {0xFFFFFFFF, 0xFF080808}},
        {"1-5-5-5 with alpha, V4 header", 108, 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, 256,
            {0x7FFF, 0xFFFF, 0x801F}, {0x00FFFFFF, 0xFFFFFFFF, 0xFF0000FF}},
        {"4-4-4-4 with alpha, V5 header", 124, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, 256,
            {0xFFFF, 0x0F00, 0x7123}, {0xFFFFFFFF, 0x00FF0000, 0x77112233}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // MakeBitmap knows only its own green and blue masks, so for bit fields all of them are
        // overwritten below.
        std::vector<std::uint8_t> file = MakeBitmap({row.name, row.headerBytes, 16, row.compression, 256, row.height});
        if (row.compression == 3) {
            for (std::size_t i = 0; i < 3; ++i)
                Put(file, 54 + 4 * i, row.masks[i], 4);
            if (row.headerBytes >= 108)
                Put(file, 66, row.masks[3], 4);
        }
        // Two bytes of the pixel offset are enough, as it is at most 138 here.
        const std::size_t pixelsAt = file[10] | (std::size_t(file[11]) << 8);
        // A positive height stores the bottom row first, so the top row comes last, after 255 rows
        // of 256 * 2 = 512 bytes. With a negative height it is the first row.
        const std::size_t topRow = pixelsAt + (row.height > 0 ? 255 * 512 : 0);
        for (std::size_t x = 0; x < row.pixels.size(); ++x)
            Put(file, topRow + 2 * x, row.pixels[x], 2);

        DecodedPicture picture;
        ASSERT_TRUE(DecodePlainBitmap(file, picture));
        EXPECT_EQ(picture.alpha, row.masks[3] != 0);
        ASSERT_EQ(picture.rgb.size(), 256u * 256u);
        // Some values traced: 5-bit 16 is 10000 and repeats to 10000100, 0x84; 6-bit 1 is 000001
        // and gives 00000100, 0x04; 4-bit 7 gives 0x77. So 0x7123 with four 4-bit channels becomes
        // 0x77112233.
        for (std::size_t x = 0; x < row.expected.size(); ++x)
            EXPECT_EQ(picture.rgb[x], row.expected[x]) << "pixel " << x;
    }
}

} // namespace
