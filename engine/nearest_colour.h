#pragma once

// The nearest palette colour by the weighted ("redmean") distance, the lowest
// index among equally near ones, at close to the cost of a table look-up.
// Pure computation; not thread-safe (look-ups fill cells).
//
// RGB is cut into cells 4 levels wide. On its first use a cell gets the list
// of palette entries that can be nearest anywhere in it, found from the
// lists of larger cells around it; a colour is then measured against its
// cell's list only: for a palette of painted ramps, one entry for nine
// pixels in ten. Memory stays under 3 MiB whatever the palette and pictures.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

using Rgb = std::uint32_t;

// The "redmean" weighted RGB distance (squared), times 256: red and blue
// weigh more or less depending on how red the pair is, which follows the eye
// far better than plain RGB distance yet stays integer arithmetic. CIE76 in
// Lab would need a gamma-corrected float conversion per colour for little
// gain on a palette of painted ramps; neither is perfect, and this one is
// predictable. Colours are 0xRRGGBB.
inline std::uint32_t RedmeanDistance(Rgb a, Rgb b)
{
    const int r1 = static_cast<int>((a >> 16) & 0xFF), g1 = static_cast<int>((a >> 8) & 0xFF), b1 = static_cast<int>(a & 0xFF);
    const int r2 = static_cast<int>((b >> 16) & 0xFF), g2 = static_cast<int>((b >> 8) & 0xFF), b2 = static_cast<int>(b & 0xFF);
    const int redMean = (r1 + r2) / 2;
    const int dr = r1 - r2, dg = g1 - g2, db = b1 - b2;
    // (2 + redMean/256) dr^2 + 4 dg^2 + (2 + (255 - redMean)/256) db^2, times 256.
    return static_cast<std::uint32_t>((512 + redMean) * dr * dr + 1024 * dg * dg + (767 - redMean) * db * db);
}

class NearestColour {
public:
    // `entries`: each distinct palette colour once, as colour << 8 | the
    // lowest index holding it, in index order; at least one. A later index
    // of the same colour can never be the answer, so it is left out.
    explicit NearestColour(std::vector<std::uint32_t> entries);

    // The index of the entry nearest to `colour` (0xRRGGBB), the lowest on ties.
    std::uint8_t IndexOf(Rgb colour)
    {
        const std::size_t cell = FineCell(colour);
        std::uint32_t list = m_lists.back().get()[cell];
        if (list == kUnfilled)
            list = Fill(kLevelBits.size() - 1, cell);
        if (list & kSingle)
            return static_cast<std::uint8_t>(list);
        return Search(&m_pool[list >> kCountBits], list & kCountMask, colour);
    }

    const std::vector<std::uint32_t>& Entries() const { return m_entries; }

private:
    // Cells per channel at each level are 2 to these powers. A cell's list
    // is found from the list of the cell around it one level up, so a fill
    // measures few entries; the first level's, from every entry.
    static constexpr auto kLevelBits = std::to_array<unsigned>({3, 4, 5, 6});
    static constexpr unsigned kFineBits = kLevelBits.back();
    // A cell's list: kUnfilled, kSingle | the index, or where its entries
    // start in m_pool << kCountBits | how many.
    static constexpr std::uint32_t kUnfilled = 0;
    static constexpr std::uint32_t kSingle = 0x80000000u;
    static constexpr unsigned kCountBits = 9;
    static constexpr std::uint32_t kCountMask = (1u << kCountBits) - 1;

    static std::size_t FineCell(Rgb colour)
    {
        constexpr unsigned kDrop = 8 - kFineBits;
        return (((colour >> 16 & 0xFF) >> kDrop) << (2 * kFineBits)) | (((colour >> 8 & 0xFF) >> kDrop) << kFineBits)
            | ((colour & 0xFF) >> kDrop);
    }

    static std::uint8_t Search(const std::uint32_t* list, std::uint32_t count, Rgb colour)
    {
        // Distance and index in one key: the least key is the nearest entry,
        // the lowest index among equally near ones, found without branches.
        std::uint64_t best = std::numeric_limits<std::uint64_t>::max();
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t key = std::uint64_t{RedmeanDistance(colour, list[i] >> 8)} << 8 | (list[i] & 0xFF);
            best = std::min(best, key);
        }
        return static_cast<std::uint8_t>(best);
    }

    std::uint32_t Fill(std::size_t level, std::size_t cell);
    std::uint32_t Append(const std::uint32_t* from, std::size_t count, unsigned cellBits, std::size_t cell);

    std::vector<std::uint32_t> m_entries;
    std::vector<std::uint32_t> m_pool; // every cell's list, entries as in m_entries
    std::size_t m_finerEntries = 0;    // in m_pool for lists below the first level
    // A list per cell of each level, kUnfilled at first. Zeroed by calloc:
    // pages a batch never touches cost nothing.
    struct Free {
        void operator()(std::uint32_t* lists) const { std::free(lists); }
    };
    std::array<std::unique_ptr<std::uint32_t[], Free>, kLevelBits.size()> m_lists;
};
