/*
 * Checks that stretching a picture already drawn at its natural size gives the same pixels as
 * drawing the palette picture straight at the new size. Picture supplies both sides: Drawn(256,
 * 256) is the source for StretchInto, and Drawn at the wanted size is the reference.
 */
#include "scaling/stretch.h"

#include "platform/dib.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A 256 x 256 palette picture whose every pixel tells its place, and a palette
// that gives each index its own colour.
struct Picture {
    Picture()
        : bits(256 * 256)
    {
        // Neighbouring pixels differ, so a wrongly picked row or column shows: x = 10, y = 2 gives
        // 96 ^ 1 = 97.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                bits[static_cast<std::size_t>(y * 256 + x)] = static_cast<std::uint8_t>((x * 7 + y * 13) ^ (x >> 3));
        info.header = {40, 256, 256, 1, 8, platform::kUncompressed, 0, 0, 0, 256, 0};
        // Four bytes a colour, in the order blue, green, red, unused. Index 100 gives blue 100,
        // green 155 and red 300 - 256 = 44.
        for (int i = 0; i < 256; ++i) {
            info.colours[static_cast<std::size_t>(4 * i)] = static_cast<std::uint8_t>(i);
            info.colours[static_cast<std::size_t>(4 * i + 1)] = static_cast<std::uint8_t>(255 - i);
            info.colours[static_cast<std::size_t>(4 * i + 2)] = static_cast<std::uint8_t>(i * 3);
        }
    }
    // What the blit draws of it at width x height.
    QImage Drawn(int width, int height) const
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The row length is passed in pixels, hence the bytes divided by 4.
        platform::StretchDIBits({reinterpret_cast<std::uint32_t*>(image.bits()), width, height,
                                    static_cast<int>(image.bytesPerLine() / 4)},
            0, 0, width, height, 0, 0, 256, 256, bits.data(), info);
        return image;
    }
    std::vector<std::uint8_t> bits;
    platform::BitmapInfo info;
};

} // namespace

TEST(StretchInto, GivesWhatDrawingAtThatSizeGives)
{
    const Picture picture;
    const QImage natural = picture.Drawn(256, 256);
    for (const QSize size : {QSize(160, 160), QSize(320, 320), QSize(240, 160), QSize(512, 384), QSize(256, 256)}) {
        // Five spare black pixels each way show any writing past the size.
        QImage target(size + QSize(5, 5), QImage::Format_RGB32);
        target.fill(Qt::black);
        StretchInto(natural, target, size);
        const QImage wanted = picture.Drawn(size.width(), size.height());
        EXPECT_EQ(target.copy(QRect(QPoint(0, 0), size)), wanted) << size.width() << " x " << size.height();
        // Nothing beyond the size is touched.
        EXPECT_EQ(target.pixel(size.width(), 0), qRgb(0, 0, 0));
        EXPECT_EQ(target.pixel(0, size.height()), qRgb(0, 0, 0));
    }
}

TEST(StretchInto, StopsAtTheTargetsEdge)
{
    const Picture picture;
    QImage small(100, 50, QImage::Format_RGB32);
    // The scale stays that of 320 x 320, and what does not fit is cut off, not squeezed in. The
    // target was not filled beforehand, so each compared pixel has to be written here.
    StretchInto(picture.Drawn(256, 256), small, QSize(320, 320));
    EXPECT_EQ(small, picture.Drawn(320, 320).copy(0, 0, 100, 50));
}
