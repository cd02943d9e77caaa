/*
 * Draws small generated pictures onto a canvas in memory and looks at single pixels. Picture
 * numbers its pixels in stored order, so a colour found on the canvas tells which stored row and
 * column it came from, and Colour() gives the value to expect. The canvas starts filled with a
 * marker value, which shows the pixels that drawing left alone.
 */
#include "platform/dib.h"

#include <gtest/gtest.h>
#include <vector>

using platform::BitmapInfo;
using platform::DeviceContext;
using platform::StretchDIBits;

namespace {

// An 8-bit picture whose pixel at stored row r, column c has index r * width + c,
// and whose colour i is blue i, green 2i, red 3i (mod 256).
struct Picture {
    Picture(int width, int height)
    {
        info.header.biSize = 40;
        info.header.biWidth = width;
        info.header.biHeight = height;
        info.header.biPlanes = 1;
        info.header.biBitCount = 8;
        // A negative height marks a top-down picture; the number of stored rows is its magnitude.
        const int rows = height < 0 ? -height : height;
        // Stored rows are padded to a multiple of four bytes: a width of 3 takes (3 + 3) / 4 * 4 =
        // 4.
        const int rowBytes = (width + 3) / 4 * 4;
        bits.assign(static_cast<std::size_t>(rowBytes * rows), 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < width; ++c)
                bits[static_cast<std::size_t>(r * rowBytes + c)] = static_cast<std::uint8_t>(r * width + c);
        for (int i = 0; i < 256; ++i) {
            info.colours[static_cast<std::size_t>(4 * i)] = static_cast<std::uint8_t>(i);
            info.colours[static_cast<std::size_t>(4 * i + 1)] = static_cast<std::uint8_t>(2 * i);
            info.colours[static_cast<std::size_t>(4 * i + 2)] = static_cast<std::uint8_t>(3 * i);
        }
    }
    BitmapInfo info;
    std::vector<std::uint8_t> bits;
};

std::uint32_t Colour(int index)
{
    // Opaque alpha on top, then red, green and blue: index 5 gives 0xFF0F0A05.
    return 0xFF000000u | (std::uint32_t((3 * index) & 0xFF) << 16) | (std::uint32_t((2 * index) & 0xFF) << 8) | std::uint32_t(index & 0xFF);
}

struct Canvas {
    // dc points into the pixels vector, which is declared first and so is filled before its
    // address is taken.
    Canvas(int w, int h) : pixels(static_cast<std::size_t>(w * h), 0x12345678u), dc{pixels.data(), w, h, w} {}
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * dc.stride + x)]; }
    std::vector<std::uint32_t> pixels;
    DeviceContext dc;
};

TEST(StretchDIBits, BottomUpRowsColoursBlueGreenRed)
{
    Picture picture(3, 2);
    Canvas canvas(3, 2);
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 3, 2, 0, 0, 3, 2, picture.bits.data(), picture.info), 2);
    // The first stored row (indices 0..2) is the bottom of the picture.
    EXPECT_EQ(canvas.At(0, 1), Colour(0));
    EXPECT_EQ(canvas.At(2, 1), Colour(2));
    EXPECT_EQ(canvas.At(0, 0), Colour(3));
    EXPECT_EQ(canvas.At(2, 0), Colour(5));
}

TEST(StretchDIBits, TopDownPictureIsNotFlipped)
{
    Picture picture(3, -2);
    Canvas canvas(3, 2);
    StretchDIBits(canvas.dc, 0, 0, 3, 2, 0, 0, 3, 2, picture.bits.data(), picture.info);
    EXPECT_EQ(canvas.At(0, 0), Colour(0));
    EXPECT_EQ(canvas.At(2, 1), Colour(5));
}

TEST(StretchDIBits, NearestNeighbourStretchAndShrink)
{
    Picture picture(2, 2);
    Canvas big(4, 4);
    StretchDIBits(big.dc, 0, 0, 4, 4, 0, 0, 2, 2, picture.bits.data(), picture.info);
    // Each picture pixel covers two by two canvas pixels. The top half shows stored row 1, whose
    // indices start at 2.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(big.At(x, y), Colour((y < 2 ? 2 : 0) + (x < 2 ? 0 : 1))) << x << "," << y;

    Picture wide(256, 1);
    Canvas small(160, 1);
    StretchDIBits(small.dc, 0, 0, 160, 1, 0, 0, 256, 1, wide.bits.data(), wide.info);
    EXPECT_EQ(small.At(0, 0), Colour(0));
    EXPECT_EQ(small.At(1, 0), Colour(2)); // 1.5 * 256/160 = 2.4
    // 159.5 * 1.6 = 255.2, so the last pixel still samples the last column.
    EXPECT_EQ(small.At(159, 0), Colour(255));
}

TEST(StretchDIBits, ClipsToTheContextAndLeavesTheRest)
{
    Picture picture(4, 4);
    Canvas canvas(3, 3);
    // Of target rows 1 to 4 only 1 and 2 lie on the canvas, hence 2. Canvas (1, 1) shows the
    // picture's top left, stored row 3, index 12; (2, 2) shows stored row 2, column 1, index 9.
    EXPECT_EQ(StretchDIBits(canvas.dc, 1, 1, 4, 4, 0, 0, 4, 4, picture.bits.data(), picture.info), 2);
    EXPECT_EQ(canvas.At(0, 0), 0x12345678u);
    EXPECT_EQ(canvas.At(1, 1), Colour(12));
    EXPECT_EQ(canvas.At(2, 2), Colour(9));
}

TEST(StretchDIBits, DrawsNothingForWhatItCannotDraw)
{
    Picture picture(2, 2);
    Canvas canvas(2, 2);
    const std::vector<std::uint32_t> untouched = canvas.pixels;

    BitmapInfo deep = picture.info;
    deep.header.biBitCount = 24;
    BitmapInfo packed = picture.info;
    packed.header.biCompression = 1;
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 2, 2, picture.bits.data(), deep), 0);
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 2, 2, 0, 0, 2, 2, picture.bits.data(), packed), 0);
    EXPECT_EQ(StretchDIBits(canvas.dc, 0, 0, 0, 2, 0, 0, 2, 2, picture.bits.data(), picture.info), 0);
    EXPECT_EQ(StretchDIBits(DeviceContext{}, 0, 0, 2, 2, 0, 0, 2, 2, picture.bits.data(), picture.info), 0);
    // Comparing the whole canvas catches a stray pixel that a returned 0 would not reveal.
    EXPECT_EQ(canvas.pixels, untouched);
}

} // namespace
