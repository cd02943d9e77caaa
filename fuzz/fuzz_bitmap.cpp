// Feeds arbitrary bytes, in memory, to the judgement of a bitmap and to the
// explanation of a file in every role, both as a whole file and as the start
// of a file of the size the role expects. Whatever the input, every call must
// return; the explanation must reach the conversion's verdict, a bitmap it
// calls intact must be accepted, and an accepted bitmap's texture must be the
// 65,536 bytes found at offset 1,078 (zeros past the end of the input), rows
// reversed for a top-down 256-wide 8-bit bitmap. Short inputs are enough (the
// headers and colour table take 1,078 bytes) and keep the fuzzer fast. The
// reader of plain true-colour bitmaps gets each input too, again also as the
// start of a file long enough for 32-bit pixels.

#include "engine/bmp_to_texture.h"
#include "engine/explain.h"
#include "engine/formats.h"
#include "picture_import/plain_bitmap.h"
#include "little_endian_field.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    (void)ExplainBytes(FileRole::Texture, bytes, size).Text();
    (void)ExplainBytes(FileRole::Texture, bytes, kTextureBytes).Text();
    (void)ExplainBytes(FileRole::Palette, bytes, size).Text();
    (void)ExplainBytes(FileRole::Palette, bytes, kPaletteBytes).Text();
    const Explanation explained = ExplainBytes(FileRole::Bitmap, bytes, size);
    (void)explained.Text();
    const Explanation whole = ExplainBytes(FileRole::Bitmap, bytes, BitmapFileBytes(StandardTextureHeader()));
    (void)whole.Text();
    if (whole.refusal != explained.refusal || (whole.intact && !whole.refusal.empty()))
        std::abort();

    static DecodedPicture picture;
    static std::vector<std::uint8_t> padded(kFileHeaderBytes + 124 + 12 + std::size_t{4} * kTextureBytes);
    static std::size_t paddedUsed = 0;
    const std::size_t copied = std::min(size, padded.size());
    std::copy_n(data, copied, padded.begin());
    std::fill(padded.begin() + static_cast<std::ptrdiff_t>(copied),
        padded.begin() + static_cast<std::ptrdiff_t>(std::max(copied, paddedUsed)), std::uint8_t{0});
    paddedUsed = copied;
    for (const std::span<const std::uint8_t> file : {bytes, std::span<const std::uint8_t>(padded)}) {
        picture.width = 0;
        if (DecodePlainBitmap(file, picture) && (picture.width != kTextureSide || picture.rgb.size() != kTextureBytes))
            std::abort();
    }

    // Kept from one input to the next, as a batch keeps it: nothing of an
    // earlier input may show through.
    static ConversionBuffers buffers;
    const std::span<std::uint8_t> bitmap = buffers.Bitmap();
    const std::size_t kept = std::min(size, bitmap.size());
    std::copy_n(data, kept, bitmap.begin());
    std::fill(bitmap.begin() + static_cast<std::ptrdiff_t>(kept), bitmap.end(), std::uint8_t{0});
    const BitmapVerdict verdict = JudgeBitmap(bitmap);
    if (verdict.refusal != explained.refusal)
        std::abort();
    if (!verdict.refusal.empty())
        return 0;
    (void)ColourTableEntries(verdict.info);

    const std::int32_t height = static_cast<std::int32_t>(Field(data, size, 22, 4));
    const bool topDown = height < 0 && Field(data, size, 18, 4) == 256 && Field(data, size, 28, 2) == 8;
    const std::size_t turned = topDown ? std::min<std::size_t>(256, std::size_t(-std::int64_t(height))) : 0;
    const std::span<const std::uint8_t> texture = buffers.Pixels();
    if (texture.size() != kTextureBytes)
        std::abort();
    // Row by row: the fuzzer's speed is the number of inputs it can try.
    static constexpr std::array<std::uint8_t, 256> kZeros{};
    for (std::size_t row = 0; row < 256; ++row) {
        const std::size_t storedRow = row < turned ? turned - 1 - row : row;
        const std::size_t from = 1078 + storedRow * 256;
        const std::size_t present = from < size ? std::min<std::size_t>(256, size - from) : 0;
        const std::uint8_t* got = texture.data() + row * 256;
        if (std::memcmp(got, data + from, present) != 0 || std::memcmp(got + present, kZeros.data(), 256 - present) != 0)
            std::abort();
    }
    return 0;
}
