#pragma once

// The scaling every window that lays itself out goes through: at load, from
// the 800 x 600 design screen to the real one, window included; after each
// later layout, by the change of the window's outer size since the last
// rescale, controls only. The first layout after any window's load only lays
// out: the next rescale covers that change too.

#include "forms/form.h"

#include <cstdint>

class WindowScaling {
public:
    // Load: clears the initial-layout flag, measures the screen, scales the
    // window and its controls, and remembers the window's outer size.
    void ScaleToScreen(forms::Form& window);
    // Resize, after the layout: rescales the controls by the change of the
    // outer size, unless this is the first layout after a load.
    void RescaleAfterLayout(forms::Form& window);

    std::int32_t LastFormWidth() const { return m_lastFormWidth; }
    std::int32_t LastFormHeight() const { return m_lastFormHeight; }

private:
    void Remember(const forms::Form& window);

    std::int32_t m_lastFormWidth = 0; // outer size in twips after the last rescale
    std::int32_t m_lastFormHeight = 0;
};
