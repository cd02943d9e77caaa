#pragma once

// Whether a bitmap's colour table is the palette, asked before a bitmap is
// converted or when it is shown: the conversion keeps the bitmap's indices,
// so a bitmap saved with another table comes out as a texture in other colours.

#include "engine/palette_compare.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The palette at `palettePath` (program path form) as the conversions use it,
// padded with zeros when short; nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadPaletteToCompare(const std::string& palettePath);

// How the colour table of the 8-bit bitmap at `bitmapPath` stands against
// `palette` (kPaletteBytes). Reads the headers and the table only. Nothing
// for a bitmap the conversion refuses, one that cannot be read, or one that
// is not 8-bit or carries no table: there is no table to keep or to warn of.
std::optional<PaletteComparison> CompareColourTable(const std::string& bitmapPath,
    std::span<const std::uint8_t> palette);
