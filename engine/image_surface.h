#pragma once

// A drawing surface held in plain memory: what tests, the batch converter and
// benchmarks draw into when there is no window.

#include "engine/host.h"

#include <cstdint>
#include <vector>

class ImageSurface : public QuickViewSurface, public DrawTarget {
public:
    // width x height pixels, all 0xFFFFFFFF.
    ImageSurface(int width, int height);

    // The size never changes: the context holds as long as the surface.
    platform::DeviceContext hDC() override;
    void SetAutoRedraw(bool on) override { m_autoRedraw = on; }
    void Refresh() override { ++m_refreshes; }
    int WidthPixels() override { return m_width; }
    int HeightPixels() override { return m_height; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::uint32_t Pixel(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
    bool autoRedraw() const { return m_autoRedraw; }
    int refreshes() const { return m_refreshes; }

private:
    int m_width;
    int m_height;
    bool m_autoRedraw = false;
    int m_refreshes = 0;
    std::vector<std::uint32_t> m_pixels;
};
