/*
 * Keeps a widget's drawing in an image that grows on demand and is painted back from there.
 */
#include "forms/canvas.h"

#include <QPainter>
#include <QWidget>

namespace forms {

Canvas::Canvas(QWidget* owner)
    : m_owner(owner)
{
}

QSize Canvas::Size() const
{
    return m_owner->size();
}

QImage& Canvas::Image()
{
    const QSize size = m_owner->size().expandedTo(QSize(1, 1));
    if (m_image.width() < size.width() || m_image.height() < size.height()) {
        // Each side grows on its own: a 300 x 200 image under a 250 x 400 owner becomes 300 x 400,
        // so nothing drawn earlier is cut off.
        QImage grown(size.expandedTo(m_image.size()), QImage::Format_RGB32);
        grown.fill(m_owner->palette().color(m_owner->backgroundRole()));
        if (!m_image.isNull()) {
            QPainter painter(&grown);
            painter.drawImage(0, 0, m_image);
        }
        m_image = std::move(grown);
    }
    return m_image;
}

platform::DeviceContext Canvas::hDC()
{
    QImage& image = Image();
    // The last value is the row stride in pixels, at 4 bytes each.
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
        static_cast<int>(image.bytesPerLine() / 4)};
}

void Canvas::Paint(QPainter& painter)
{
    if (!m_image.isNull())
        painter.drawImage(0, 0, m_image);
}

} // namespace forms
