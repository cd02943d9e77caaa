#pragma once

// How a bitmap's colour table stands against the palette a texture is shown
// with. The texture keeps the bitmap's indices, so any difference means the
// texture shows other colours than the bitmap did.

#include <cstdint>
#include <span>
#include <string>

struct PaletteComparison {
    enum class Kind { Same, Reordered, Differs, Fewer };
    Kind kind = Kind::Same;
    int entries = 0;   // entries of the bitmap's table compared (at most 256)
    int differing = 0; // of those, entries whose colour differs from the palette's at the same index

    // "the same colours as pal.bin", "the same colours as pal.bin in another order (200 entries moved)", ...
    std::string Text(const std::string& paletteName) const;
};

// `table`: the bitmap's colour table, 4 bytes an entry, `entries` entries
// (more than 256 count as 256); `palette`: the 1,024-byte palette. Colours
// are compared by blue, green and red; the fourth byte is ignored.
PaletteComparison ComparePalette(std::span<const std::uint8_t> table, std::uint32_t entries,
    std::span<const std::uint8_t> palette);
