/*
 * Compares a bitmap's colour table with a 256-entry palette, index by index, and words the result
 * for a reader. ComparePalette tries a plain byte comparison first, then unpacks both tables
 * through ReadColours, counts the indices whose colours differ, and picks a kind from the entry
 * count, that number and a sorted comparison. Text turns the stored kind and counts into a phrase.
 */
#include "engine/palette_compare.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Each entry's colour as 0xRRGGBB; entries past the table's end are 0.
void ReadColours(std::span<const std::uint8_t> table, std::array<std::uint32_t, 256>& colours)
{
    const std::size_t whole = std::min(table.size() / 4, colours.size());
    const std::uint8_t* bytes = table.data();
    for (std::size_t i = 0; i < whole; ++i)
        colours[i] = std::uint32_t{bytes[4 * i]} | std::uint32_t{bytes[4 * i + 1]} << 8 | std::uint32_t{bytes[4 * i + 2]} << 16;
    // An entry cut short still counts when its three colour bytes are there: 1,023 bytes make 255
    // whole entries, and entry 255, at byte 1,020, is read without its fourth byte.
    for (std::size_t i = whole; i < colours.size(); ++i) {
        const std::size_t at = 4 * i;
        colours[i] = at + 3 > table.size() ? 0 : std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16;
    }
}

} // namespace

PaletteComparison ComparePalette(std::span<const std::uint8_t> table, std::uint32_t entries,
    std::span<const std::uint8_t> palette)
{
    PaletteComparison c;
    c.entries = static_cast<int>(std::min<std::uint32_t>(entries, 256));
    // Byte for byte the palette, as a bitmap written from it is: the same at a glance.
    constexpr std::size_t kWhole = 256 * 4;
    if (c.entries == 256 && table.size() >= kWhole && palette.size() >= kWhole
        && std::memcmp(table.data(), palette.data(), kWhole) == 0) {
        c.kind = PaletteComparison::Kind::Same;
        return c;
    }
    std::array<std::uint32_t, 256> mine{}, theirs{};
    ReadColours(table, mine);
    ReadColours(palette, theirs);
    for (int i = 0; i < c.entries; ++i)
        c.differing += mine[i] != theirs[i];
    if (c.entries < 256) {
        c.kind = PaletteComparison::Kind::Fewer;
    } else if (c.differing == 0) {
        c.kind = PaletteComparison::Kind::Same;
    } else {
        // Sorting loses the positions, so it comes after the count. Equal sorted lists mean that
        // each colour occurs equally often in both: two swapped entries give a count of 2 and
        // Reordered.
        std::sort(mine.begin(), mine.end());
        std::sort(theirs.begin(), theirs.end());
        c.kind = mine == theirs ? PaletteComparison::Kind::Reordered : PaletteComparison::Kind::Differs;
    }
    return c;
}

std::string PaletteComparison::Text(const std::string& paletteName) const
{
    const std::string n = std::to_string(differing);
    switch (kind) {
    case Kind::Same:
        return "the same colours as " + paletteName;
    case Kind::Reordered:
        return "the same colours as " + paletteName + " in another order (" + n + " of 256 entries elsewhere)";
    case Kind::Differs:
        return n + " of 256 entries differ from " + paletteName;
    case Kind::Fewer:
        return "fewer entries: " + std::to_string(entries) + " where " + paletteName + " has 256"
            + (differing == 0 ? ", all the same as its first ones" : ", " + n + " of them differ from it");
    }
    return {};
}
