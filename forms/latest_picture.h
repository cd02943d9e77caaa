#pragma once

// The latest of a fast series of pictures, kept to be drawn later: a batch
// shows one picture per file, but the screen shows at most one per frame, so
// blitting every one would be work nobody sees.

#include "platform/dib.h"

#include <cstdint>
#include <vector>

namespace forms {

class LatestPicture {
public:
    // Keeps a copy of the picture in place of the one kept before.
    void Keep(const platform::BitmapInfo& info, const std::uint8_t* bits);
    bool Pending() const { return m_pending; }
    // Blits the kept picture at its natural size to the top-left corner of
    // `dc` and forgets it; false when none was kept since the last draw.
    bool DrawInto(const platform::DeviceContext& dc);
    // Forgets the kept picture without drawing it.
    void Drop() { m_pending = false; }

private:
    platform::BitmapInfo m_info;
    std::vector<std::uint8_t> m_bits; // reused from picture to picture
    bool m_pending = false;
};

} // namespace forms
