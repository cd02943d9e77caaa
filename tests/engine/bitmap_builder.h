#pragma once

// Bitmap files for the conversion tests. The bytes are put at the format's
// offsets here, not through the engine's encoder, so that a fault in the
// encoder cannot hide in the bytes a test expects.

#include <cstddef>
#include <cstdint>
#include <vector>

// The one layout the program writes (8-bit, 256 x 256, bottom-up, 256
// colours, 66,614 bytes), with the header fields paint programs change.
struct BitmapShape {
    std::uint16_t type = 0x4D42;    // "BM"
    std::int64_t sizeDelta = 0;     // the file is this much longer (shorter when negative)
    std::int32_t width = 256;
    std::int32_t height = 256;
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 256;
    bool sizeFieldLies = false;     // bfSize says 66,614 whatever the file's real length
};

// `pixels`, padded with zeros to 65,536 bytes, behind `palette`'s 1,024 bytes
// in a bitmap of `shape`; bytes a longer file adds are 0x5A.
inline std::vector<std::uint8_t> BitmapFile(const std::vector<std::uint8_t>& pixels,
    const std::vector<std::uint8_t>& palette, const BitmapShape& shape = {})
{
    constexpr std::int64_t kFileBytes = 66614;
    std::vector<std::uint8_t> bytes(54, 0);
    const auto put = [&bytes](std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    const std::int64_t fileBytes = kFileBytes + shape.sizeDelta;
    put(0, shape.type, 2);                                                    // bfType
    put(2, std::uint32_t(shape.sizeFieldLies ? kFileBytes : fileBytes), 4);   // bfSize
    put(10, 1078, 4);                                                         // bfOffBits
    put(14, 40, 4);                                                           // biSize
    put(18, std::uint32_t(shape.width), 4);                                   // biWidth
    put(22, std::uint32_t(shape.height), 4);                                  // biHeight
    put(26, 1, 2);                                                            // biPlanes
    put(28, shape.bitCount, 2);                                               // biBitCount
    put(30, shape.compression, 4);                                            // biCompression
    put(34, 65536, 4);                                                        // biSizeImage
    put(46, shape.coloursUsed, 4);                                            // biClrUsed
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    bytes.resize(1078, 0);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    bytes.resize(std::size_t(kFileBytes), 0);
    bytes.resize(std::size_t(fileBytes), 0x5A);
    return bytes;
}
