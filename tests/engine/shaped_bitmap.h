#pragma once

// Bitmap files of any header kind, bit depth, compression, colour table and
// size, built field by field the way paint programs write them, for the tests
// of what the program says about such a file and of what it does with it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace shaped {

// A bitmap file as paint programs write them, built field by field.
struct Shape {
    std::uint32_t headerSize = 40;
    std::int32_t width = 256;
    std::int32_t height = 256;
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;        // written in the header; the table holds `tableEntries`
    std::uint32_t tableEntries = 256;
    std::int64_t pixelBytes = -1;         // -1: rows of the picture, each padded to 4 bytes
    std::int64_t sizeField = -1;          // -1: the file's real size
    std::int64_t imageSizeField = -1;     // -1: the pixels' size
    std::size_t cutTo = SIZE_MAX;         // the file ends here
};

inline void Put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::vector<std::uint8_t> Build(const Shape& s)
{
    const bool core = s.headerSize == 12;
    const std::size_t entryBytes = core ? 3 : 4;
    const std::size_t rows = static_cast<std::size_t>(s.height < 0 ? -std::int64_t(s.height) : s.height);
    const std::size_t rowBytes = (std::size_t(s.bitCount) * std::size_t(s.width) + 31) / 32 * 4;
    const std::size_t pixels = s.pixelBytes >= 0 ? std::size_t(s.pixelBytes) : rowBytes * rows;
    const std::size_t offBits = 14 + s.headerSize + s.tableEntries * entryBytes;
    std::vector<std::uint8_t> bytes(offBits + pixels, 0x11);
    std::fill(bytes.begin(), bytes.begin() + 14 + s.headerSize, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';                                                              // bfType
    Put(bytes, 2, std::uint32_t(s.sizeField >= 0 ? s.sizeField : std::int64_t(bytes.size())), 4); // bfSize
    Put(bytes, 10, std::uint32_t(offBits), 4);                                   // bfOffBits
    Put(bytes, 14, s.headerSize, 4);                                             // biSize
    if (core) {
        Put(bytes, 18, std::uint32_t(s.width), 2);                               // bcWidth
        Put(bytes, 20, std::uint32_t(s.height), 2);                              // bcHeight
        Put(bytes, 22, 1, 2);                                                    // bcPlanes
        Put(bytes, 24, s.bitCount, 2);                                           // bcBitCount
    } else {
        Put(bytes, 18, std::uint32_t(s.width), 4);                               // biWidth
        Put(bytes, 22, std::uint32_t(s.height), 4);                              // biHeight
        Put(bytes, 26, 1, 2);                                                    // biPlanes
        Put(bytes, 28, s.bitCount, 2);                                           // biBitCount
        Put(bytes, 30, s.compression, 4);                                        // biCompression
        Put(bytes, 34, std::uint32_t(s.imageSizeField >= 0 ? s.imageSizeField : std::int64_t(pixels)), 4); // biSizeImage
        Put(bytes, 46, s.coloursUsed, 4);                                        // biClrUsed
    }
    for (std::size_t i = 0; i < s.tableEntries; ++i) {                          // colour table: grey i
        const std::size_t at = 14 + s.headerSize + i * entryBytes;
        bytes[at] = bytes[at + 1] = bytes[at + 2] = static_cast<std::uint8_t>(i);
    }
    bytes.resize(std::min(bytes.size(), s.cutTo));
    return bytes;
}

} // namespace shaped
