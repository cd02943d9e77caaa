#include "picture_import/plain_bitmap.h"

#include "engine/formats.h"

namespace {

constexpr std::uint32_t kBitFields = 3; // BI_BITFIELDS

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16)
        | (std::uint32_t{bytes[at + 3]} << 24);
}

// 32-bit bit fields in the byte order an uncompressed file has anyway: blue, green, red.
bool StandardMasks(std::span<const std::uint8_t> file)
{
    constexpr std::size_t kMasksAt = kFileHeaderBytes + kInfoHeaderBytes; // behind a 40-byte header, or inside a longer one
    return file.size() >= kMasksAt + 12 && U32(file, kMasksAt) == 0x00FF0000 && U32(file, kMasksAt + 4) == 0x0000FF00
        && U32(file, kMasksAt + 8) == 0x000000FF;
}

// The rows top to bottom as colours. A stride known when compiling lets the
// compiler turn the loop into wide loads and shuffles.
template <std::size_t PixelBytes>
void CopyRows(const std::uint8_t* firstRow, bool topDown, Rgb* out)
{
    constexpr std::size_t kSide = kTextureSide;
    for (std::size_t row = 0; row < kSide; ++row, out += kSide) {
        const std::uint8_t* in = firstRow + (topDown ? row : kSide - 1 - row) * kSide * PixelBytes;
        for (std::size_t x = 0; x < kSide; ++x, in += PixelBytes)
            out[x] = 0xFF000000u | (Rgb{in[2]} << 16) | (Rgb{in[1]} << 8) | in[0];
    }
}

} // namespace

bool DecodePlainBitmap(std::span<const std::uint8_t> file, DecodedPicture& picture)
{
    constexpr std::size_t kSide = kTextureSide;
    if (file.size() < kFileHeaderBytes + kInfoHeaderBytes)
        return false;
    const BitmapFileHeader fileHeader = DecodeFileHeaderRest(
        DecodeType(file.first<2>()), file.subspan<2, kFileHeaderBytes - 2>());
    const platform::BitmapInfoHeader info = DecodeInfoHeader(file.subspan<kFileHeaderBytes, kInfoHeaderBytes>());
    if (fileHeader.bfType != kBitmapType || (info.biSize != 40 && info.biSize != 108 && info.biSize != 124))
        return false;
    if (info.biWidth != kTextureSide || (info.biHeight != kTextureSide && info.biHeight != -kTextureSide)
        || info.biPlanes != 1)
        return false;
    const bool uncompressed = (info.biBitCount == 24 || info.biBitCount == 32) && info.biCompression == platform::kUncompressed;
    if (!uncompressed && !(info.biBitCount == 32 && info.biCompression == kBitFields && StandardMasks(file)))
        return false;

    const std::size_t pixelBytes = info.biBitCount / 8;
    const std::size_t rowBytes = kSide * pixelBytes; // a multiple of 4: rows need no padding
    const std::uint64_t pixelsAt = fileHeader.bfOffBits;
    if (pixelsAt < kFileHeaderBytes + info.biSize || pixelsAt + rowBytes * kSide > file.size())
        return false;

    picture.width = kTextureSide;
    picture.height = kTextureSide;
    picture.colourTable.clear();
    picture.indices.clear();
    picture.rgb.resize(kSide * kSide);
    const std::uint8_t* firstRow = file.data() + pixelsAt;
    const bool topDown = info.biHeight < 0;
    if (pixelBytes == 3)
        CopyRows<3>(firstRow, topDown, picture.rgb.data());
    else
        CopyRows<4>(firstRow, topDown, picture.rgb.data());
    return true;
}
