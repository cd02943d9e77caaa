#include "picture_import/plain_bitmap.h"

#include "engine/formats.h"

#include <array>
#include <bit>
#include <optional>

namespace {

constexpr std::uint32_t kBitFields = 3; // BI_BITFIELDS
// Red, green and blue masks: behind a 40-byte header, or inside a longer one.
constexpr std::size_t kMasksAt = kFileHeaderBytes + kInfoHeaderBytes;
// The alpha mask, inside a V4 or V5 header only.
constexpr std::size_t kAlphaMaskAt = kMasksAt + 12;
constexpr std::uint32_t kV4HeaderBytes = 108;

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16)
        | (std::uint32_t{bytes[at + 3]} << 24);
}

// One colour channel of a 16-bit pixel: `bits` bits from bit `shift` up.
struct Channel {
    unsigned shift = 0;
    unsigned bits = 0; // 0: the picture has no such channel
};

// The channel a mask selects; nothing when its bits are not one run.
std::optional<Channel> ChannelOf(std::uint32_t mask)
{
    if (mask == 0)
        return Channel{};
    const unsigned shift = static_cast<unsigned>(std::countr_zero(mask));
    const std::uint32_t field = mask >> shift;
    if ((field & (field + 1)) != 0)
        return std::nullopt;
    return Channel{shift, static_cast<unsigned>(std::popcount(field))};
}

// A channel's value made 8 bits wide by repeating its bits, as every
// reference decoder does: 5-bit 31 gives 255, not the 248 a plain shift gives.
std::uint32_t Widened(std::uint32_t value, unsigned bits)
{
    if (bits == 0)
        return 0;
    if (bits >= 8)
        return value >> (bits - 8);
    std::uint32_t wide = 0;
    for (int at = 8 - static_cast<int>(bits); at > -static_cast<int>(bits); at -= static_cast<int>(bits))
        wide |= at >= 0 ? value << at : value >> -at;
    return wide;
}

std::uint32_t Sample(std::uint32_t pixel, Channel channel)
{
    return Widened((pixel >> channel.shift) & ((1u << channel.bits) - 1), channel.bits);
}

// What a 16-bit bitmap's pixels hold: 5-5-5 without bit fields, else the
// masks it gives; nothing for masks that are not plain runs of bits, overlap
// or reach past 16 bits (the image library then decides).
std::optional<std::array<Channel, 4>> SixteenBitChannels(std::span<const std::uint8_t> file,
    const platform::BitmapInfoHeader& info)
{
    if (info.biCompression == platform::kUncompressed)
        return std::array<Channel, 4>{Channel{10, 5}, Channel{5, 5}, Channel{0, 5}, Channel{}};
    if (info.biCompression != kBitFields || file.size() < kAlphaMaskAt + 4)
        return std::nullopt;
    const std::array<std::uint32_t, 4> masks{U32(file, kMasksAt), U32(file, kMasksAt + 4), U32(file, kMasksAt + 8),
        info.biSize >= kV4HeaderBytes ? U32(file, kAlphaMaskAt) : 0};
    std::array<Channel, 4> channels;
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < masks.size(); ++i) {
        const std::optional<Channel> channel = ChannelOf(masks[i]);
        if (!channel || (masks[i] & seen) != 0 || masks[i] > 0xFFFF || (i < 3 && masks[i] == 0))
            return std::nullopt;
        seen |= masks[i];
        channels[i] = *channel;
    }
    return channels;
}

// The rows top to bottom as colours. A stride known when compiling lets the
// compiler turn the loop into wide loads and shuffles.
template <std::size_t PixelBytes, bool Alpha>
void CopyRows(const std::uint8_t* firstRow, bool topDown, Rgb* out)
{
    constexpr std::size_t kSide = kTextureSide;
    for (std::size_t row = 0; row < kSide; ++row, out += kSide) {
        const std::uint8_t* in = firstRow + (topDown ? row : kSide - 1 - row) * kSide * PixelBytes;
        for (std::size_t x = 0; x < kSide; ++x, in += PixelBytes)
            out[x] = (Alpha ? Rgb{in[3]} << 24 : 0xFF000000u) | (Rgb{in[2]} << 16) | (Rgb{in[1]} << 8) | in[0];
    }
}

void CopySixteenBitRows(const std::uint8_t* firstRow, bool topDown, const std::array<Channel, 4>& channels, Rgb* out)
{
    constexpr std::size_t kSide = kTextureSide;
    const bool alpha = channels[3].bits > 0;
    for (std::size_t row = 0; row < kSide; ++row, out += kSide) {
        const std::uint8_t* in = firstRow + (topDown ? row : kSide - 1 - row) * kSide * 2;
        for (std::size_t x = 0; x < kSide; ++x, in += 2) {
            const std::uint32_t pixel = in[0] | (std::uint32_t{in[1]} << 8);
            out[x] = ((alpha ? Sample(pixel, channels[3]) : 0xFFu) << 24) | (Sample(pixel, channels[0]) << 16)
                | (Sample(pixel, channels[1]) << 8) | Sample(pixel, channels[2]);
        }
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
    if (fileHeader.bfType != kBitmapType || (info.biSize != 40 && info.biSize != kV4HeaderBytes && info.biSize != 124))
        return false;
    if (info.biWidth != kTextureSide || (info.biHeight != kTextureSide && info.biHeight != -kTextureSide)
        || info.biPlanes != 1)
        return false;

    std::optional<std::array<Channel, 4>> sixteen;
    bool alpha = false;
    if (info.biBitCount == 16) {
        sixteen = SixteenBitChannels(file, info);
        if (!sixteen)
            return false;
        alpha = (*sixteen)[3].bits > 0;
    } else if (info.biBitCount == 24 || info.biBitCount == 32) {
        // 32-bit bit fields only in the byte order an uncompressed file has anyway: blue, green, red, alpha.
        const bool standardMasks = info.biBitCount == 32 && info.biCompression == kBitFields
            && file.size() >= kAlphaMaskAt + 4 && U32(file, kMasksAt) == 0x00FF0000
            && U32(file, kMasksAt + 4) == 0x0000FF00 && U32(file, kMasksAt + 8) == 0x000000FF;
        if (info.biCompression != platform::kUncompressed && !standardMasks)
            return false;
        const std::uint32_t alphaMask = standardMasks && info.biSize >= kV4HeaderBytes ? U32(file, kAlphaMaskAt) : 0;
        if (alphaMask != 0 && alphaMask != 0xFF000000)
            return false;
        alpha = alphaMask != 0;
    } else {
        return false;
    }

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
    picture.alpha = alpha;
    picture.decoderNotes.clear();
    const std::uint8_t* firstRow = file.data() + pixelsAt;
    const bool topDown = info.biHeight < 0;
    if (sixteen)
        CopySixteenBitRows(firstRow, topDown, *sixteen, picture.rgb.data());
    else if (pixelBytes == 3)
        CopyRows<3, false>(firstRow, topDown, picture.rgb.data());
    else if (alpha)
        CopyRows<4, true>(firstRow, topDown, picture.rgb.data());
    else
        CopyRows<4, false>(firstRow, topDown, picture.rgb.data());
    return true;
}
