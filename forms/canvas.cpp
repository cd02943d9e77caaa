#include "forms/canvas.h"

#include "forms/twips.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace forms {

Canvas::Canvas(QWidget* owner)
    : m_owner(owner)
{
}

bool Canvas::SetScaleMode(int mode)
{
    if (mode != kScaleUser && mode != kScaleTwips && mode != kScalePixels)
        return false;
    if (mode == kScaleUser) {
        m_userWidth = ScaleWidthNow();
        m_userHeight = ScaleHeightNow();
    }
    m_scaleMode = mode;
    return true;
}

double Canvas::ScaleWidthNow() const
{
    switch (m_scaleMode) {
    case kScaleUser: return m_userWidth;
    case kScalePixels: return m_owner->width();
    default: return TwipsFromPixelsX(m_owner->width());
    }
}

double Canvas::ScaleHeightNow() const
{
    switch (m_scaleMode) {
    case kScaleUser: return m_userHeight;
    case kScalePixels: return m_owner->height();
    default: return TwipsFromPixelsY(m_owner->height());
    }
}

double Canvas::ScaleWidth() const { return ScaleWidthNow(); }
double Canvas::ScaleHeight() const { return ScaleHeightNow(); }

// Setting an extent maps the client area to that many units: a user scale.
bool Canvas::SetScaleWidth(double units)
{
    if (units == 0)
        return false;
    if (m_scaleMode != kScaleUser) {
        m_userHeight = ScaleHeightNow();
        m_scaleMode = kScaleUser;
    }
    m_userWidth = units;
    return true;
}

bool Canvas::SetScaleHeight(double units)
{
    if (units == 0)
        return false;
    if (m_scaleMode != kScaleUser) {
        m_userWidth = ScaleWidthNow();
        m_scaleMode = kScaleUser;
    }
    m_userHeight = units;
    return true;
}

bool Canvas::FillBox(double x1, double y1, double x2, double y2, QRgb colour)
{
    QImage& image = Image();
    const double sx = m_owner->width() / ScaleWidthNow();
    const double sy = m_owner->height() / ScaleHeightNow();
    if (!std::isfinite(sx) || !std::isfinite(sy))
        return false;
    const int left = static_cast<int>(std::lround(std::min(x1, x2) * sx));
    const int right = static_cast<int>(std::lround(std::max(x1, x2) * sx));
    const int top = static_cast<int>(std::lround(std::min(y1, y2) * sy));
    const int bottom = static_cast<int>(std::lround(std::max(y1, y2) * sy));
    // The box covers both corners, as a filled outline drawn inside them does.
    const QRect box = QRect(QPoint(left, top), QPoint(right, bottom)).intersected(image.rect());
    if (!box.isEmpty()) {
        const QRgb pixel = 0xFF000000u | colour;
        for (int y = box.top(); y <= box.bottom(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)) + box.left(), box.width(), pixel);
    }
    if (!m_autoRedraw)
        m_owner->update();
    return true;
}

QImage& Canvas::Image()
{
    const QSize size = m_owner->size().expandedTo(QSize(1, 1));
    if (m_image.width() < size.width() || m_image.height() < size.height()) {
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
    return {reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
        static_cast<int>(image.bytesPerLine() / 4)};
}

void Canvas::Paint(QPainter& painter)
{
    if (!m_image.isNull())
        painter.drawImage(0, 0, m_image);
}

} // namespace forms
