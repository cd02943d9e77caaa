#pragma once

// The device-independent bitmap blit: an 8-bit palette picture drawn,
// stretched, into a 32-bit pixel surface.

#include <array>
#include <cstdint>

namespace platform {

// The 40-byte bitmap info header, field for field.
struct BitmapInfoHeader {
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0; // positive: rows stored bottom-up; negative: top-down
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

inline constexpr std::uint32_t kUncompressed = 0; // BI_RGB

// The header with its colour table behind it: 256 entries of blue, green,
// red and a reserved byte.
struct BitmapInfo {
    BitmapInfoHeader header;
    std::array<std::uint8_t, 1024> colours{};
};

// A drawing target: rows of 32-bit 0xAARRGGBB pixels (QImage::Format_RGB32
// and ARGB32 share this layout). A null or empty context draws nothing.
struct DeviceContext {
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // pixels from one row to the next
};

// Draws the source rectangle of `bits` stretched to the destination rectangle
// by nearest neighbour, clipped to the context. The source rectangle counts
// from the first stored row, so for a bottom-up picture (0, 0) is its
// bottom-left corner. Supports uncompressed 8-bit pictures only. Returns the
// number of rows drawn into the context: 0 for an unsupported picture, an
// empty or mirrored rectangle, or nothing left after clipping.
int StretchDIBits(const DeviceContext& dc, int xDest, int yDest, int destWidth, int destHeight,
    int xSrc, int ySrc, int srcWidth, int srcHeight, const std::uint8_t* bits, const BitmapInfo& info);

} // namespace platform
