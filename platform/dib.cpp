/*
 * Draws an 8-bit palette picture into a 32-bit surface by nearest neighbour. Unsupported input is
 * turned away first, then the palette becomes ready-made pixels, the destination is clipped to the
 * surface, and the rows that are left are looked up pixel by pixel. Only the destination is
 * clipped up front: the source rectangle may reach outside the picture, and the surface keeps its
 * old pixels there.
 */
#include "platform/dib.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

// Centre sampling: destination pixel d of n takes source pixel floor((d + 0.5) * m / n).
int SourceOffset(int d, int destLength, int srcLength)
{
    // Doubling both sides keeps the half pixel in whole numbers, and 64 bits give the product
    // room. Shrinking 5 pixels to 2 takes 5 / 4 = 1 and 15 / 4 = 3.
    return static_cast<int>((2 * static_cast<std::int64_t>(d) + 1) * srcLength / (2 * static_cast<std::int64_t>(destLength)));
}

} // namespace

int StretchDIBits(const DeviceContext& dc, int xDest, int yDest, int destWidth, int destHeight,
    int xSrc, int ySrc, int srcWidth, int srcHeight, const std::uint8_t* bits, const BitmapInfo& info)
{
    const BitmapInfoHeader& h = info.header;
    if (!dc.bits || !bits || h.biBitCount != 8 || h.biCompression != kUncompressed || h.biWidth <= 0 || h.biHeight == 0)
        return 0;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return 0;

    const int pictureWidth = h.biWidth;
    const int pictureHeight = std::abs(h.biHeight);
    const bool bottomUp = h.biHeight > 0;
    // Stored rows are padded to a multiple of 4 bytes: a width of 5 gives (40 + 31) / 32 * 4 = 8.
    const std::size_t rowBytes = ((8 * static_cast<std::size_t>(pictureWidth) + 31) / 32) * 4;

    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* entry = &info.colours[static_cast<std::size_t>(4 * i)];
        // The table's fourth byte is ignored; alpha is always opaque.
        colours[i] = 0xFF000000u | (std::uint32_t(entry[2]) << 16) | (std::uint32_t(entry[1]) << 8) | entry[0];
    }

    // Clipping narrows the loop but not the scale: with xDest = -3 it starts at dx = 3, sampled as
    // in the unclipped draw.
    const int firstX = std::max(0, -xDest);
    const int lastX = std::min(destWidth, dc.width - xDest); // exclusive
    const int firstY = std::max(0, -yDest);
    const int lastY = std::min(destHeight, dc.height - yDest);
    if (firstX >= lastX || firstY >= lastY)
        return 0;

    // A draw at natural width inside the picture needs no column table: the quick view's case.
    const bool unstretchedColumns = destWidth == srcWidth && xSrc >= 0 && xSrc + srcWidth <= pictureWidth;

    // Otherwise the source column of each destination column, -1 where it falls outside the picture.
    std::vector<int> columns;
    if (!unstretchedColumns) {
        columns.resize(static_cast<std::size_t>(lastX - firstX));
        for (int dx = firstX; dx < lastX; ++dx) {
            const int sx = xSrc + SourceOffset(dx, destWidth, srcWidth);
            columns[static_cast<std::size_t>(dx - firstX)] = (sx >= 0 && sx < pictureWidth) ? sx : -1;
        }
    }

    int drawn = 0;
    for (int dy = firstY; dy < lastY; ++dy) {
        const int fromTop = SourceOffset(dy, destHeight, srcHeight);
        // In a bottom-up picture the top destination row comes from the last stored row of the
        // source rectangle: ySrc 0 and srcHeight 10 give row 9.
        const int stored = bottomUp ? ySrc + srcHeight - 1 - fromTop : ySrc + fromTop;
        if (stored < 0 || stored >= pictureHeight)
            continue;
        const std::uint8_t* source = bits + static_cast<std::size_t>(stored) * rowBytes;
        std::uint32_t* target = dc.bits + static_cast<std::ptrdiff_t>(yDest + dy) * dc.stride + xDest;
        if (unstretchedColumns) {
            // With equal widths SourceOffset(dx) is dx itself, so the row can be indexed directly.
            const std::uint8_t* from = source + xSrc;
            for (int dx = firstX; dx < lastX; ++dx)
                target[dx] = colours[from[dx]];
            ++drawn;
            continue;
        }
        for (int dx = firstX; dx < lastX; ++dx) {
            const int sx = columns[static_cast<std::size_t>(dx - firstX)];
            if (sx >= 0)
                target[dx] = colours[source[sx]];
        }
        ++drawn;
    }
    return drawn;
}

} // namespace platform
