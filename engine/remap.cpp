#include "engine/remap.h"

#include <algorithm>
#include <limits>

namespace {

constexpr Rgb kColourMask = 0xFFFFFF;

std::size_t SlotOf(Rgb colour, std::size_t slots)
{
    // Fibonacci hashing: neighbouring colours land far apart.
    return (static_cast<std::uint32_t>(colour * 2654435761u) >> 20) & (slots - 1);
}

} // namespace

PaletteMatcher::PaletteMatcher(std::span<const std::uint8_t, kPaletteBytes> palette)
{
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        const std::uint8_t* entry = &palette[4 * i]; // blue, green, red, reserved
        m_colours[i] = (Rgb{entry[2]} << 16) | (Rgb{entry[1]} << 8) | entry[0];
    }
    // Each distinct colour once, with the lowest index holding it.
    std::vector<std::uint32_t> entries;
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        if (std::find(m_colours.begin(), m_colours.begin() + static_cast<std::ptrdiff_t>(i), m_colours[i])
            == m_colours.begin() + static_cast<std::ptrdiff_t>(i))
            entries.push_back(m_colours[i] << 8 | static_cast<std::uint32_t>(i));
    }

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

// The "redmean" weighted RGB distance (squared): red and blue weigh more or
// less depending on how red the pair is, which follows the eye far better
// than plain RGB distance yet stays integer arithmetic, cheap enough to run
// for every distinct colour of a photograph. CIE76 in Lab would need a
// gamma-corrected float conversion per colour for little gain on a palette
// of painted ramps; neither is perfect, and this one is predictable.
std::uint32_t PaletteMatcher::Distance(Rgb a, Rgb b)
{
    const int r1 = (a >> 16) & 0xFF, g1 = (a >> 8) & 0xFF, b1 = a & 0xFF;
    const int r2 = (b >> 16) & 0xFF, g2 = (b >> 8) & 0xFF, b2 = b & 0xFF;
    const int redMean = (r1 + r2) / 2;
    const int dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
    // (2 + redMean/256) dr^2 + 4 dg^2 + (2 + (255 - redMean)/256) db^2, times 256.
    return static_cast<std::uint32_t>((512 + redMean) * dr * dr + 1024 * dg * dg + (767 - redMean) * db * db);
}

std::uint8_t PaletteMatcher::Nearest(Rgb colour) const
{
    std::uint32_t best = std::numeric_limits<std::uint32_t>::max();
    std::uint8_t bestIndex = 0;
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        const std::uint32_t distance = Distance(colour, m_colours[i]);
        if (distance < best) {
            best = distance;
            bestIndex = static_cast<std::uint8_t>(i);
        }
    }
    return bestIndex;
}

std::uint8_t PaletteMatcher::NearestCached(Rgb colour)
{
    const std::uint32_t key = colour | kOccupied;
    const std::size_t slot = SlotOf(colour, kNearestSlots);
    if (m_nearestKeys[slot] != key) {
        m_nearestKeys[slot] = key;
        m_nearestIndex[slot] = Nearest(colour);
    }
    return m_nearestIndex[slot];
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
    for (std::size_t i = 0; i < count; ++i) {
        const Rgb colour = colours[i] & kColourMask;
        const std::uint32_t entry = exact[(colour * multiplier) >> shift];
        if ((entry >> 8) == colour) {
            indices[i] = static_cast<std::uint8_t>(entry & 0xFF);
        } else {
            indices[i] = NearestCached(colour);
            ++moved;
        }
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
