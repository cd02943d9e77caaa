#pragma once

// The three file formats: the texture (256 x 256 raw palette indices), the
// palette "pal.bin" (256 entries of blue, green, red, reserved) and the one
// 8-bit bitmap layout the program writes. A texture is byte for byte the
// bitmap's pixel array and the palette its colour table, so converting is
// copying. Every multi-byte field is little-endian.

#include "platform/dib.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::size_t kTextureBytes = 65536;
inline constexpr std::size_t kPaletteBytes = 1024;
inline constexpr std::size_t kFileHeaderBytes = 14;
inline constexpr std::size_t kInfoHeaderBytes = 40;
inline constexpr std::uint16_t kBitmapType = 19778; // "BM"
inline constexpr std::int32_t kTextureSide = 256;
inline constexpr char kPaletteFileName[] = "pal.bin";

struct BitmapFileHeader {
    std::uint16_t bfType = 0;
    std::uint32_t bfSize = 0;
    std::uint16_t bfReserved1 = 0;
    std::uint16_t bfReserved2 = 0;
    std::uint32_t bfOffBits = 0;
};

// 256 x 256, 8 bits, bottom-up, uncompressed, 256 colours.
platform::BitmapInfoHeader StandardTextureHeader();

// Sizes derived from a header the way the format derives them.
std::size_t RowBytes(const platform::BitmapInfoHeader& header);
std::size_t PixelBufferBytes(const platform::BitmapInfoHeader& header);
std::uint32_t PixelOffset(const platform::BitmapInfoHeader& header);
std::uint32_t BitmapFileBytes(const platform::BitmapInfoHeader& header);

// The file header of a bitmap holding `header`'s picture behind its colour table.
BitmapFileHeader FileHeaderFor(const platform::BitmapInfoHeader& header);

std::array<std::uint8_t, kFileHeaderBytes> EncodeFileHeader(const BitmapFileHeader& header);
std::array<std::uint8_t, kInfoHeaderBytes> EncodeInfoHeader(const platform::BitmapInfoHeader& header);

// The file header is read in two pieces: the type, then the remaining 12 bytes.
std::uint16_t DecodeType(std::span<const std::uint8_t, 2> bytes);
BitmapFileHeader DecodeFileHeaderRest(std::uint16_t type, std::span<const std::uint8_t, 12> bytes);
platform::BitmapInfoHeader DecodeInfoHeader(std::span<const std::uint8_t, kInfoHeaderBytes> bytes);

// A bitmap passes for a texture when its width, its height or its colour
// count is 256; one of the three is enough.
bool HasTextureShape(const platform::BitmapInfoHeader& header);

// The acceptance tests in the order a conversion applies them, each giving the
// message that refuses the bitmap, or an empty text when it passes: the file
// header must say "BM" (P11) and a size of exactly 66,614 bytes (P12); then
// the 40 bytes after it must have the texture shape (P14). Nothing else counts.
std::string_view FileHeaderRefusal(const BitmapFileHeader& header);
std::string_view InfoHeaderRefusal(const platform::BitmapInfoHeader& header);
