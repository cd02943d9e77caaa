#include "engine/nearest_colour.h"

#include <algorithm>

namespace {

// Fine lists past this many entries in all fall back on their coarse cell's
// list, which also holds every entry that can be nearest in them: only a
// palette crowded into a small corner of RGB gets there.
constexpr std::size_t kFinePoolBudget = std::size_t{1} << 19;

// Colours lo..hi (inclusive) in each of red, green and blue.
struct Box {
    int lo[3];
    int hi[3];
};

Box CellBox(std::size_t cell, unsigned bits)
{
    const int width = 1 << (8 - bits);
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    Box box{};
    for (int channel = 0; channel < 3; ++channel) {
        box.lo[channel] = static_cast<int>((cell >> ((2 - channel) * bits)) & mask) * width;
        box.hi[channel] = box.lo[channel] + width - 1;
    }
    return box;
}

// Bounds of RedmeanDistance(c, entry colour) over every colour c in `box`.
// Each term is bounded alone, with the red mean, and so the red and blue
// weights, taken at whichever end of the box's red range bounds it further.
struct Bounds {
    std::uint32_t low;
    std::uint32_t high;
};

Bounds DistanceBounds(const Box& box, std::uint32_t entry)
{
    const int value[3] = {static_cast<int>(entry >> 24), static_cast<int>(entry >> 16 & 0xFF),
        static_cast<int>(entry >> 8 & 0xFF)};
    int nearest[3], farthest[3];
    for (int channel = 0; channel < 3; ++channel) {
        const int v = value[channel], lo = box.lo[channel], hi = box.hi[channel];
        nearest[channel] = v < lo ? lo - v : v > hi ? v - hi : 0;
        farthest[channel] = std::max(v - lo, hi - v);
    }
    const int meanLow = (box.lo[0] + value[0]) / 2, meanHigh = (box.hi[0] + value[0]) / 2;
    const auto sum = [](int redWeight, int blueWeight, const int* d) {
        return static_cast<std::uint32_t>(redWeight * d[0] * d[0] + 1024 * d[1] * d[1] + blueWeight * d[2] * d[2]);
    };
    return {sum(512 + meanLow, 767 - meanHigh, nearest), sum(512 + meanHigh, 767 - meanLow, farthest)};
}

} // namespace

NearestColour::NearestColour(std::vector<std::uint32_t> entries)
    : m_entries(std::move(entries))
    , m_fine(std::size_t{1} << (3 * kFineBits), kUnfilled)
{
    // Never moved once made, as a fill reads a coarse list while it appends:
    // every coarse list, the fine ones, and one more fine list that is tried
    // and dropped.
    m_pool.reserve(m_coarse.size() * m_entries.size() + kFinePoolBudget + m_entries.size());
}

// Appends to m_pool the entries of `from` that can be nearest somewhere in
// `box` and returns their list: those whose least distance to the box is at
// most the smallest greatest distance of any of them. An entry nearest to a
// colour in the box is no farther from it than that, so it passes; so does
// every entry tied with it, and the list keeps their order.
std::uint32_t NearestColour::Append(const std::uint32_t* from, std::size_t count, int cellBits, std::size_t cell)
{
    const Box box = CellBox(cell, static_cast<unsigned>(cellBits));
    std::array<std::uint32_t, 256> low;
    std::uint32_t bound = std::numeric_limits<std::uint32_t>::max();
    for (std::size_t i = 0; i < count; ++i) {
        const Bounds bounds = DistanceBounds(box, from[i]);
        low[i] = bounds.low;
        bound = std::min(bound, bounds.high);
    }
    const std::size_t start = m_pool.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (low[i] <= bound)
            m_pool.push_back(from[i]);
    }
    return static_cast<std::uint32_t>(start << kCountBits | (m_pool.size() - start));
}

std::uint32_t NearestColour::FillFine(std::size_t cell)
{
    // The coarse cell holding this one: the top bits of each channel's part.
    constexpr unsigned kDrop = kFineBits - kCoarseBits;
    constexpr std::size_t kMask = (std::size_t{1} << kCoarseBits) - 1;
    const std::size_t coarseCell = ((cell >> (2 * kFineBits + kDrop)) & kMask) << (2 * kCoarseBits)
        | ((cell >> (kFineBits + kDrop)) & kMask) << kCoarseBits | ((cell >> kDrop) & kMask);
    std::uint32_t& coarse = m_coarse[coarseCell];
    if (coarse == kUnfilled)
        coarse = Append(m_entries.data(), m_entries.size(), kCoarseBits, coarseCell);

    const std::size_t coarseStart = coarse >> kCountBits;
    const std::size_t start = m_pool.size();
    std::uint32_t list = Append(&m_pool[coarseStart], coarse & kCountMask, kFineBits, cell);
    const std::size_t count = m_pool.size() - start;
    if (count == 1) {
        list = kSingle | (m_pool.back() & 0xFF);
        m_pool.pop_back();
    } else if (m_fineEntries + count > kFinePoolBudget) {
        list = coarse;
        m_pool.resize(start);
    } else {
        m_fineEntries += count;
    }
    m_fine[cell] = list;
    return list;
}
