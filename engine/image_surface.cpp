/*
 * Allocates the pixels once; hDC() lends out a pointer to them without copying.
 */
#include "engine/image_surface.h"

ImageSurface::ImageSurface(int width, int height)
    : m_width(width)
    , m_height(height)
    , m_pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFFFFFFu)
{
}

platform::DeviceContext ImageSurface::hDC()
{
    return {m_pixels.data(), m_width, m_height, m_width};
}
