// Feeds arbitrary bytes, in memory, to the judgement of a bitmap and to the
// explanation of a file in every role. Whatever the input, every call must
// return; the explanation must reach the conversion's verdict, and an accepted
// bitmap's texture must be the 65,536 bytes found at offset 1,078 (zeros past
// the end of the input), rows reversed for a top-down 256-wide 8-bit bitmap.

#include "engine/bmp_to_texture.h"
#include "engine/explain.h"
#include "engine/formats.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::uint32_t Field(const std::uint8_t* data, std::size_t size, std::size_t offset, int count)
{
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i)
        if (offset + i < size)
            v |= std::uint32_t(data[offset + i]) << (8 * i);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (const FileRole role : {FileRole::Texture, FileRole::Palette})
        (void)ExplainBytes(role, bytes, size).Text();
    const Explanation explained = ExplainBytes(FileRole::Bitmap, bytes, size);
    (void)explained.Text();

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
    for (std::size_t i = 0; i < kTextureBytes; ++i) {
        const std::size_t row = i / 256;
        const std::size_t storedRow = row < turned ? turned - 1 - row : row;
        const std::size_t from = 1078 + storedRow * 256 + i % 256;
        const std::uint8_t expected = from < size ? data[from] : 0;
        if (texture[i] != expected)
            std::abort();
    }
    return 0;
}
