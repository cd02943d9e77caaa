#include "engine/formats.h"

#include <gtest/gtest.h>

namespace {

TEST(Formats, DerivedSizesOfTheStandardHeader)
{
    const platform::BitmapInfoHeader h = StandardTextureHeader();
    EXPECT_EQ(RowBytes(h), 256u);
    EXPECT_EQ(PixelBufferBytes(h), kTextureBytes);
    EXPECT_EQ(PixelOffset(h), 1078u);
    EXPECT_EQ(BitmapFileBytes(h), 66614u);
}

TEST(Formats, HeadersEncodeFieldByFieldLittleEndian)
{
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
    h.biHeight = -256;
    h.biXPelsPerMeter = 2835;
    const platform::BitmapInfoHeader back = DecodeInfoHeader(EncodeInfoHeader(h));
    EXPECT_EQ(back.biHeight, -256);
    EXPECT_EQ(back.biXPelsPerMeter, 2835);
    EXPECT_EQ(back.biClrUsed, 256u);

    const auto bytes = EncodeFileHeader(FileHeaderFor(h));
    const BitmapFileHeader f = DecodeFileHeaderRest(DecodeType(std::span<const std::uint8_t, 2>(bytes.data(), 2)),
        std::span<const std::uint8_t, 12>(bytes.data() + 2, 12));
    EXPECT_EQ(f.bfType, kBitmapType);
    EXPECT_EQ(f.bfSize, 66614u);
    EXPECT_EQ(f.bfOffBits, 1078u);
}

} // namespace
