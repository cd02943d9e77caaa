#pragma once

// Colour remapping: a decoded picture becomes palette indices by colour, not
// by the picture's own indices. Pure computation, no files.
//
// Colours are 0xRRGGBB; any higher byte (alpha) is ignored.

#include "engine/formats.h"
#include "engine/nearest_colour.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A picture as a decoder hands it over, rows top to bottom as a viewer shows
// them. Indexed pictures fill `colourTable` and `indices` (one byte per pixel);
// true-colour pictures fill `rgb` (one colour per pixel) and leave the other two empty.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> colourTable{};
    std::vector<std::uint8_t> indices{};
    std::vector<Rgb> rgb{};
    // The colours' high byte is alpha (0: fully transparent); without alpha it means nothing.
    bool alpha = false;
    // What the image library said of a picture it read all the same, in its own words.
    std::string decoderNotes{};

    bool Indexed() const { return !colourTable.empty(); }
};

// Finds palette indices for colours. Exact colours come from a table of the
// palette's colours hashed without collisions, so a lookup is one load and
// one comparison; other colours from NearestColour's grid of candidate lists,
// which learns the parts of RGB a batch's pictures use.
class PaletteMatcher {
public:
    // `palette`: 256 entries of blue, green, red, reserved (the "pal.bin" layout).
    explicit PaletteMatcher(std::span<const std::uint8_t, kPaletteBytes> palette);

    // The index for `colour`: `preferred` (pass -1 for none) when that entry
    // holds the colour, else the lowest index holding it; `exact` is then true.
    // Otherwise the nearest entry, the lowest index among equally near ones,
    // and `exact` is false.
    std::uint8_t IndexOf(Rgb colour, int preferred, bool& exact)
    {
        colour &= 0xFFFFFF;
        exact = true;
        if (static_cast<unsigned>(preferred) < 256 && m_colours[static_cast<std::size_t>(preferred)] == colour)
            return static_cast<std::uint8_t>(preferred);
        const std::uint32_t entry = m_exact[ExactSlot(colour)];
        if ((entry >> 8) == colour)
            return static_cast<std::uint8_t>(entry & 0xFF);
        exact = false;
        return m_nearest.IndexOf(colour);
    }

    // IndexOf(colour, -1) for each of `count` colours into `indices`; returns
    // how many took a nearest colour.
    std::size_t IndicesOf(const Rgb* colours, std::size_t count, std::uint8_t* indices);

    // Distance between two colours, as the nearest-colour search measures it.
    static std::uint32_t Distance(Rgb a, Rgb b) { return RedmeanDistance(a, b); }

private:
    std::size_t ExactSlot(Rgb colour) const { return (colour * m_multiplier) >> m_shift; }

    std::array<Rgb, 256> m_colours{};
    // Colour << 8 | lowest index holding it, each in the slot its colour hashes to.
    std::vector<std::uint32_t> m_exact;
    std::uint32_t m_multiplier = 0;
    unsigned m_shift = 0;
    NearestColour m_nearest;
};

// Remaps a 256 x 256 picture into `texture`, bottom row first as textures
// store it. An indexed picture's own index is kept wherever the palette holds
// the same colour there, so a bitmap written from a texture comes back byte
// for byte. Returns the number of pixels that took a nearest colour.
// The picture must be 256 x 256 (the caller refuses anything else).
std::size_t RemapToTexture(const DecodedPicture& picture, PaletteMatcher& matcher,
    std::span<std::uint8_t, kTextureBytes> texture);

// The fully transparent pixels of a picture with alpha: a texture has no
// transparency, so each takes the colour stored under it.
struct TransparentPixels {
    std::size_t count = 0;
    std::array<std::uint32_t, 256> byIndex{}; // how many took each palette index
};

// Counts them in `picture` (none without alpha), and the indices they took in
// `texture`, as RemapToTexture wrote it from that picture.
TransparentPixels FindTransparentPixels(const DecodedPicture& picture,
    std::span<const std::uint8_t, kTextureBytes> texture);
