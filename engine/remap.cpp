#include "engine/remap.h"

#include <algorithm>

namespace {

constexpr Rgb kColourMask = 0xFFFFFF;

std::array<Rgb, 256> ColoursOf(std::span<const std::uint8_t, kPaletteBytes> palette)
{
    std::array<Rgb, 256> colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t* entry = &palette[4 * i]; // blue, green, red, reserved
        colours[i] = (Rgb{entry[2]} << 16) | (Rgb{entry[1]} << 8) | entry[0];
    }
    return colours;
}

// Each distinct colour once, as colour << 8 | the lowest index holding it.
std::vector<std::uint32_t> DistinctEntries(const std::array<Rgb, 256>& colours)
{
    std::vector<std::uint32_t> entries;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const auto end = colours.begin() + static_cast<std::ptrdiff_t>(i);
        if (std::find(colours.begin(), end, colours[i]) == end)
            entries.push_back(colours[i] << 8 | static_cast<std::uint32_t>(i));
    }
    return entries;
}

} // namespace

PaletteMatcher::PaletteMatcher(std::span<const std::uint8_t, kPaletteBytes> palette)
    : m_colours(ColoursOf(palette))
    , m_nearest(DistinctEntries(m_colours))
{
    const std::vector<std::uint32_t>& entries = m_nearest.Entries();

    // Multiplicative hashing with a multiplier under which no two palette
    // colours share a slot. A small table is tried first; with 256 colours a
    // table of 16,384 slots finds one within a few tries, 65,536 almost at once.
    std::uint64_t lcgState = 0x9E3779B97F4A7C15u;
    std::vector<bool> taken;
    for (unsigned bits = 12;; bits = std::min(bits + 2, 16u)) {
        for (int attempt = 0; attempt < 64; ++attempt) {
            lcgState = lcgState * 6364136223846793005u + 1442695040888963407u;
            m_multiplier = static_cast<std::uint32_t>(lcgState >> 32) | 1u;
            m_shift = 32 - bits;
            taken.assign(std::size_t{1} << bits, false);
            bool clash = false;
            for (std::uint32_t entry : entries) {
                const std::size_t slot = ExactSlot(entry >> 8);
                clash = clash || taken[slot];
                taken[slot] = true;
            }
            if (clash)
                continue;
            // A free slot holds a colour that hashes elsewhere: no lookup can match it.
            m_exact.assign(std::size_t{1} << bits, entries.front());
            for (std::uint32_t entry : entries)
                m_exact[ExactSlot(entry >> 8)] = entry;
            return;
        }
    }
}

std::size_t PaletteMatcher::IndicesOf(const Rgb* colours, std::size_t count, std::uint8_t* indices)
{
    // The table in locals: the stores through a byte pointer could otherwise
    // change the members for all the compiler knows, and it would load them
    // again for every pixel.
    const std::uint32_t* const exact = m_exact.data();
    const std::uint32_t multiplier = m_multiplier;
    const unsigned shift = m_shift;
    std::size_t moved = 0;
    // Off the palette, half the pixels of a gradient or a JPEG repeat the
    // colour on their left. Starts as a colour no pixel has.
    Rgb lastColour = ~kColourMask;
    std::uint8_t lastIndex = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Rgb colour = colours[i] & kColourMask;
        const std::uint32_t entry = exact[(colour * multiplier) >> shift];
        if ((entry >> 8) == colour) [[likely]] {
            indices[i] = static_cast<std::uint8_t>(entry & 0xFF);
            continue;
        }
        if (colour != lastColour) {
            lastColour = colour;
            lastIndex = m_nearest.IndexOf(colour);
        }
        indices[i] = lastIndex;
        ++moved;
    }
    return moved;
}

std::size_t RemapToTexture(const DecodedPicture& picture, PaletteMatcher& matcher,
    std::span<std::uint8_t, kTextureBytes> texture)
{
    constexpr std::size_t kSide = kTextureSide;
    std::size_t moved = 0;
    if (picture.Indexed()) {
        // One decision per colour-table entry, then a table lookup per pixel.
        // Indices past the table (a short table) read as black, as viewers show them.
        std::array<std::uint8_t, 256> toPalette{};
        std::array<bool, 256> entryMoved{};
        for (std::size_t i = 0; i < 256; ++i) {
            const Rgb colour = i < picture.colourTable.size() ? picture.colourTable[i] : 0;
            bool exact = true;
            toPalette[i] = matcher.IndexOf(colour, static_cast<int>(i), exact);
            entryMoved[i] = !exact;
        }
        bool identity = true;
        for (std::size_t i = 0; i < 256; ++i)
            identity = identity && toPalette[i] == i;
        for (std::size_t row = 0; row < kSide; ++row) {
            const std::uint8_t* in = &picture.indices[row * kSide];
            std::uint8_t* out = &texture[(kSide - 1 - row) * kSide];
            if (identity) {
                std::copy(in, in + kSide, out); // a bitmap in the palette's own order
                continue;
            }
            for (std::size_t x = 0; x < kSide; ++x)
                out[x] = toPalette[in[x]];
        }
        if (std::find(entryMoved.begin(), entryMoved.end(), true) != entryMoved.end()) {
            for (std::uint8_t index : picture.indices)
                moved += entryMoved[index];
        }
        return moved;
    }

    // One table load per pixel; only colours off the palette take the slow path.
    for (std::size_t row = 0; row < kSide; ++row)
        moved += matcher.IndicesOf(&picture.rgb[row * kSide], kSide, &texture[(kSide - 1 - row) * kSide]);
    return moved;
}

TransparentPixels FindTransparentPixels(const DecodedPicture& picture,
    std::span<const std::uint8_t, kTextureBytes> texture)
{
    constexpr std::size_t kSide = kTextureSide;
    TransparentPixels found;
    if (!picture.alpha)
        return found;
    // An index past a short table reads as black, which is opaque.
    const auto transparent = [&](std::size_t at) {
        if (!picture.Indexed())
            return (picture.rgb[at] >> 24) == 0;
        const std::uint8_t index = picture.indices[at];
        return index < picture.colourTable.size() && (picture.colourTable[index] >> 24) == 0;
    };
    for (std::size_t row = 0; row < kSide; ++row) {
        const std::uint8_t* out = &texture[(kSide - 1 - row) * kSide];
        for (std::size_t x = 0; x < kSide; ++x) {
            if (transparent(row * kSide + x)) {
                ++found.count;
                ++found.byIndex[out[x]];
            }
        }
    }
    return found;
}
