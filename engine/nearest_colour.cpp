#include "engine/nearest_colour.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Lists below the first level past this many entries in all are not made: a
// cell then shares its parent's list, which also holds every entry that can
// be nearest in it. Only a palette crowded into a corner of RGB gets there.
constexpr std::size_t kFinerPoolBudget = std::size_t{1} << 18;

// Colours lo..hi (inclusive) in each of red, green and blue.
struct Box {
    int loR, hiR, loG, hiG, loB, hiB;
};

Box CellBox(std::size_t cell, unsigned bits)
{
    const int width = 1 << (8 - bits);
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    const int r = static_cast<int>(cell >> (2 * bits) & mask) * width;
    const int g = static_cast<int>(cell >> bits & mask) * width;
    const int b = static_cast<int>(cell & mask) * width;
    return {r, r + width - 1, g, g + width - 1, b, b + width - 1};
}

// Four entries at a time, in vector registers where the target has them (a
// GCC and Clang extension): a cell's fill is most of what a new colour
// costs. Vectors pass by reference: without SSE (32-bit x86) passing them by
// value has no settled calling convention.
using Lanes = std::int32_t __attribute__((vector_size(16)));
constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::int32_t);

// How far each value lies from lo..hi at the nearest and at the farthest.
void Offsets(const Lanes& v, int lo, int hi, Lanes& nearest, Lanes& farthest)
{
    const Lanes none{}, below = lo - v, above = v - hi, fromLo = v - lo, fromHi = hi - v;
    nearest = (below > none ? below : none) + (above > none ? above : none);
    farthest = fromLo > fromHi ? fromLo : fromHi;
}

// Bounds of RedmeanDistance(c, e) over every colour c in `box`, for four
// entry colours e. Each term is bounded alone, with the red mean, and so the
// red and blue weights, taken at whichever end of the box's red range bounds
// it further.
void DistanceBounds(const Box& box, const Lanes& r, const Lanes& g, const Lanes& b, Lanes& low, Lanes& high)
{
    Lanes nearR, farR, nearG, farG, nearB, farB;
    Offsets(r, box.loR, box.hiR, nearR, farR);
    Offsets(g, box.loG, box.hiG, nearG, farG);
    Offsets(b, box.loB, box.hiB, nearB, farB);
    const Lanes meanLow = (box.loR + r) >> 1, meanHigh = (box.hiR + r) >> 1;
    low = (512 + meanLow) * nearR * nearR + 1024 * nearG * nearG + (767 - meanHigh) * nearB * nearB;
    high = (512 + meanHigh) * farR * farR + 1024 * farG * farG + (767 - meanLow) * farB * farB;
}

} // namespace

NearestColour::NearestColour(std::vector<std::uint32_t> entries)
    : m_entries(std::move(entries))
{
    static_assert(kUnfilled == 0);
    for (std::size_t level = 0; level < kLevelBits.size(); ++level) {
        const std::size_t cells = std::size_t{1} << (3 * kLevelBits[level]);
        m_lists[level].reset(static_cast<std::uint32_t*>(std::calloc(cells, sizeof(std::uint32_t))));
        if (!m_lists[level])
            throw std::bad_alloc();
    }
    // Never moved once made, as a fill reads its parent's list while it
    // appends: every first-level list, the finer ones, and one more list
    // that is tried and dropped.
    m_pool.reserve((std::size_t{1} << (3 * kLevelBits.front())) * m_entries.size() + kFinerPoolBudget + m_entries.size());
}

// Appends to m_pool the entries of `from` that can be nearest somewhere in
// the cell and returns their list: those whose least distance to the cell is
// at most the smallest greatest distance of any of them. An entry nearest to
// a colour in the cell is no farther from it than that, so it passes; so
// does every entry tied with it, and the list keeps their order.
std::uint32_t NearestColour::Append(const std::uint32_t* from, std::size_t count, unsigned cellBits, std::size_t cell)
{
    const Box box = CellBox(cell, cellBits);
    // Four entries a vector, the last lanes filled with the first entry again.
    constexpr std::size_t kMost = 256 / kLanes;
    const std::size_t vectors = (count + kLanes - 1) / kLanes;
    std::array<Lanes, kMost> entries, low;
    std::memcpy(entries.data(), from, count * sizeof(std::uint32_t));
    for (std::size_t i = count; i < vectors * kLanes; ++i)
        entries[i / kLanes][i % kLanes] = static_cast<std::int32_t>(from[0]);
    Lanes bounds = Lanes{} + std::numeric_limits<std::int32_t>::max();
    for (std::size_t v = 0; v < vectors; ++v) {
        const Lanes r = entries[v] >> 24 & 0xFF, g = entries[v] >> 16 & 0xFF, b = entries[v] >> 8 & 0xFF;
        Lanes high;
        DistanceBounds(box, r, g, b, low[v], high);
        bounds = high < bounds ? high : bounds;
    }
    std::int32_t bound = bounds[0];
    for (std::size_t lane = 1; lane < kLanes; ++lane)
        bound = std::min(bound, bounds[lane]);

    // Written whether kept or not, so that no branch guesses which.
    const std::size_t start = m_pool.size();
    m_pool.resize(start + count);
    std::uint32_t* const out = &m_pool[start];
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
        out[kept] = from[i];
        kept += low[i / kLanes][i % kLanes] <= bound;
    }
    m_pool.resize(start + kept);
    return static_cast<std::uint32_t>(start << kCountBits | (m_pool.size() - start));
}

std::uint32_t NearestColour::Fill(std::size_t level, std::size_t cell)
{
    std::uint32_t& list = m_lists[level][cell];
    if (list != kUnfilled)
        return list;
    if (level == 0) {
        list = Append(m_entries.data(), m_entries.size(), kLevelBits[0], cell);
        if ((list & kCountMask) == 1) {
            list = kSingle | (m_pool.back() & 0xFF);
            m_pool.pop_back();
        }
        return list;
    }

    const unsigned bits = kLevelBits[level], drop = bits - kLevelBits[level - 1];
    const std::size_t mask = (std::size_t{1} << bits) - 1;
    const std::size_t parentCell = ((cell >> (2 * bits) & mask) >> drop) << (2 * (bits - drop))
        | ((cell >> bits & mask) >> drop) << (bits - drop) | ((cell & mask) >> drop);
    const std::uint32_t parent = Fill(level - 1, parentCell);
    if (parent & kSingle) {
        list = parent;
        return list;
    }
    const std::size_t start = m_pool.size(), parentCount = parent & kCountMask;
    list = Append(&m_pool[parent >> kCountBits], parentCount, bits, cell);
    const std::size_t count = m_pool.size() - start;
    if (count == 1) {
        list = kSingle | (m_pool.back() & 0xFF);
        m_pool.pop_back();
    } else if (count == parentCount || m_finerEntries + count > kFinerPoolBudget) {
        list = parent; // no shorter, or no room: the parent's list holds all this one would
        m_pool.resize(start);
    } else {
        m_finerEntries += count;
    }
    return list;
}
