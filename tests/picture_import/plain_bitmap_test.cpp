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

struct Layout {
    const char* name;
    std::uint32_t headerBytes;
    std::uint16_t bits;
    std::uint32_t compression;
    std::int32_t width;
    std::int32_t height; // negative: top-down
    std::uint32_t redMask = 0x00FF0000; // BI_BITFIELDS only
};

void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A bitmap of `layout` whose pixels all differ from their neighbours and from the other rows.
std::vector<std::uint8_t> MakeBitmap(const Layout& layout)
{
    const bool bitFields = layout.compression == 3;
    const std::size_t masksBytes = bitFields && layout.headerBytes == 40 ? 12 : 0;
    const std::size_t pixelsAt = 14 + layout.headerBytes + masksBytes;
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
    }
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
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const std::vector<std::uint8_t> file = MakeBitmap(layout);
        DecodedPicture picture;
        ASSERT_TRUE(DecodePlainBitmap(file, picture));
        const QImage image = QImage::fromData(file.data(), int(file.size()), "BMP").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(256, 256));
        ASSERT_EQ(picture.rgb.size(), 256u * 256u);
        EXPECT_TRUE(picture.indices.empty());
        int differing = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                differing += (picture.rgb[std::size_t(y) * 256 + std::size_t(x)] & 0xFFFFFF) != (image.pixel(x, y) & 0xFFFFFF);
        EXPECT_EQ(differing, 0);
    }
}

TEST(PlainBitmapTest, LeavesEveryOtherLayoutToTheImageLibrary)
{
    const Layout layouts[] = {
        {"8-bit", 40, 8, 0, 256, 256},
        {"16-bit", 40, 16, 0, 256, 256},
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
        picture.width = 7;
        EXPECT_FALSE(DecodePlainBitmap(MakeBitmap(layout), picture));
        EXPECT_EQ(picture.width, 7); // untouched
    }

    std::vector<std::uint8_t> cutShort = MakeBitmap({"24-bit", 40, 24, 0, 256, 256});
    cutShort.pop_back();
    DecodedPicture picture;
    EXPECT_FALSE(DecodePlainBitmap(cutShort, picture));
    std::vector<std::uint8_t> pixelsInHeader = MakeBitmap({"24-bit", 40, 24, 0, 256, 256});
    Put(pixelsInHeader, 10, 20, 4);
    EXPECT_FALSE(DecodePlainBitmap(pixelsInHeader, picture));
    EXPECT_FALSE(DecodePlainBitmap(std::vector<std::uint8_t>(53, 'B'), picture));
}

} // namespace
