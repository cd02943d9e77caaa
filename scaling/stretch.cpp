/*
 * Picks one source pixel for each target pixel, with the column offsets worked out once and reused
 * for each row.
 */
#include "scaling/stretch.h"

#include <cstdint>
#include <vector>

namespace {

int SourceOffset(int d, int destLength, int srcLength)
{
    // Pixel d's centre, doubled to stay in integers: stretching 2 pixels to 4 gives offsets 0, 0,
    // 1, 1.
    return static_cast<int>((2 * static_cast<std::int64_t>(d) + 1) * srcLength / (2 * static_cast<std::int64_t>(destLength)));
}

} // namespace

void StretchInto(const QImage& source, QImage& target, QSize size)
{
    const QImage from = source.convertToFormat(QImage::Format_RGB32);
    // A target smaller than `size` crops the picture: offsets below still use the full size.
    const int width = std::min(size.width(), target.width());
    const int height = std::min(size.height(), target.height());
    if (from.isNull() || width <= 0 || height <= 0)
        return;
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = SourceOffset(x, size.width(), from.width());
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(SourceOffset(y, size.height(), from.height())));
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = in[columns[static_cast<std::size_t>(x)]];
    }
}
