/*
 * Reads a palette file and sets a bitmap's colour table against it, so that a caller learns
 * whether the bitmap's indices stand for the same colours. Both functions keep failures silent:
 * they show no message and return nothing, leaving the caller to decide what that means.
 */
#include "engine/colour_table.h"

#include "engine/explain.h"
#include "engine/formats.h"
#include "platform/files.h"

#include <array>
#include <optional>

std::optional<std::vector<std::uint8_t>> ReadPaletteToCompare(const std::string& palettePath)
{
    platform::File file = platform::File::OpenForReading(palettePath);
    std::vector<std::uint8_t> palette(kPaletteBytes, 0);
    std::size_t obtained = 0;
    if (!file.Read(palette, &obtained))
        return std::nullopt;
    return palette;
}

std::optional<PaletteComparison> CompareColourTable(const std::string& bitmapPath,
    std::span<const std::uint8_t> palette)
{
    constexpr std::size_t kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;
    std::array<std::uint8_t, kHeadersBytes + kPaletteBytes> head{};
    platform::File bitmap = platform::File::OpenForReading(bitmapPath);
    std::size_t obtained = 0;
    // All 54 header bytes must be there, but the file may end anywhere in the table after them.
    if (!bitmap.Read(head, &obtained) || obtained < kHeadersBytes)
        return std::nullopt;
    const std::span<const std::uint8_t> bytes(head);
    const BitmapFileHeader fileHeader =
        DecodeFileHeaderRest(DecodeType(bytes.first<2>()), bytes.subspan<2, kFileHeaderBytes - 2>());
    // The file header is judged before the info header is even decoded, in the order JudgeBitmap
    // uses.
    if (!FileHeaderRefusal(fileHeader).empty())
        return std::nullopt;
    const platform::BitmapInfoHeader info = DecodeInfoHeader(bytes.subspan<kFileHeaderBytes, kInfoHeaderBytes>());
    const std::uint32_t entries = ColourTableEntries(info);
    if (!InfoHeaderRefusal(info).empty() || info.biBitCount != 8 || entries == 0)
        return std::nullopt;
    // A table cut short reads as zeros, as the conversion reads it.
    return ComparePalette(bytes.subspan(kHeadersBytes), entries, palette);
}
