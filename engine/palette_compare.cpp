#include "engine/palette_compare.h"

#include <algorithm>
#include <array>

namespace {

std::uint32_t Colour(std::span<const std::uint8_t> table, std::size_t entry)
{
    const std::size_t at = 4 * entry;
    if (at + 3 > table.size())
        return 0;
    return std::uint32_t(table[at]) | std::uint32_t(table[at + 1]) << 8 | std::uint32_t(table[at + 2]) << 16;
}

} // namespace

PaletteComparison ComparePalette(std::span<const std::uint8_t> table, std::uint32_t entries,
    std::span<const std::uint8_t> palette)
{
    PaletteComparison c;
    c.entries = static_cast<int>(std::min<std::uint32_t>(entries, 256));
    std::array<std::uint32_t, 256> mine{}, theirs{};
    for (int i = 0; i < 256; ++i) {
        mine[i] = Colour(table, i);
        theirs[i] = Colour(palette, i);
        if (i < c.entries && mine[i] != theirs[i])
            ++c.differing;
    }
    if (c.entries < 256) {
        c.kind = PaletteComparison::Kind::Fewer;
    } else if (c.differing == 0) {
        c.kind = PaletteComparison::Kind::Same;
    } else {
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
