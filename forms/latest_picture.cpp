/*
 * Holds at most one pending picture, either copied into m_bits or left in the caller's memory
 * behind m_borrowed. Keep replaces what was pending, Release turns a borrowed picture into a copy
 * before its memory changes, and DrawInto reads from whichever of the two is in use.
 */
#include "forms/latest_picture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace forms {

namespace {

// A negative height marks a picture stored top row first; -480 still means 480 rows.
int Rows(const platform::BitmapInfoHeader& header) { return std::abs(header.biHeight); }

// Bytes of an uncompressed 8-bit picture, rows padded to four bytes; 0 for anything else.
std::size_t PictureBytes(const platform::BitmapInfoHeader& header)
{
    if (header.biBitCount != 8 || header.biCompression != platform::kUncompressed || header.biWidth <= 0)
        return 0;
    // A width of 5 gives (5 + 3) / 4 * 4 = 8 bytes a row.
    const std::size_t stride = (static_cast<std::size_t>(header.biWidth) + 3) / 4 * 4;
    return stride * static_cast<std::size_t>(Rows(header));
}

} // namespace

void LatestPicture::Keep(const platform::BitmapInfo& info, const std::uint8_t* bits, bool borrowed)
{
    m_info = info;
    m_borrowed = borrowed ? bits : nullptr;
    if (!borrowed)
        m_bits.assign(bits, bits + PictureBytes(info.header));
    m_pending = true;
}

void LatestPicture::Release(std::span<const std::uint8_t> memory)
{
    if (!m_pending || !m_borrowed)
        return;
    const std::size_t size = PictureBytes(m_info.header);
    // Pointers into different arrays compare only through std::less.
    const std::less<const std::uint8_t*> before;
    // Both ranges exclude their end: a picture at 100 to 200 does not overlap memory at 200 to
    // 300.
    const bool overlaps = before(m_borrowed, memory.data() + memory.size()) && before(memory.data(), m_borrowed + size);
    if (!overlaps)
        return;
    m_bits.assign(m_borrowed, m_borrowed + size);
    m_borrowed = nullptr;
}

bool LatestPicture::DrawInto(const platform::DeviceContext& dc)
{
    if (!m_pending)
        return false;
    // m_borrowed may keep its old pointer from here on; Release ignores it while nothing is
    // pending, and the next Keep overwrites it.
    m_pending = false;
    const int width = m_info.header.biWidth;
    const int height = Rows(m_info.header);
    platform::StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, m_borrowed ? m_borrowed : m_bits.data(),
        m_info);
    return true;
}

} // namespace forms
