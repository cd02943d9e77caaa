#pragma once

// The latest of a fast series of pictures, kept to be drawn later: a batch
// shows one picture per file, but the screen shows at most one per frame, so
// blitting every one would be work nobody sees.

#include "platform/dib.h"

#include <cstdint>
#include <span>
#include <vector>

namespace forms {

class LatestPicture {
public:
    // Keeps the picture in place of the one kept before. A borrowed one is
    // not copied: its bits must stay as they are until it is drawn, dropped,
    // or copied by Release.
    void Keep(const platform::BitmapInfo& info, const std::uint8_t* bits, bool borrowed = false);
    // Copies a borrowed picture whose bits lie in `memory`, which is about to change.
    void Release(std::span<const std::uint8_t> memory);
    bool Pending() const { return m_pending; }
    // Blits the kept picture at its natural size to the top-left corner of
    // `dc` and forgets it; false when none was kept since the last draw.
    bool DrawInto(const platform::DeviceContext& dc);
    // Forgets the kept picture without drawing it.
    void Drop() { m_pending = false; }

private:
    platform::BitmapInfo m_info;
    std::vector<std::uint8_t> m_bits; // reused from picture to picture
    const std::uint8_t* m_borrowed = nullptr; // the bits, when not copied into m_bits
    bool m_pending = false;
};

} // namespace forms
