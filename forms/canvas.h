#pragma once

// The drawing side of a window or picture box: a persistent image that
// repaints the surface. Drawing code paints into it in the surface's own
// pixels, with a QPainter or through hDC().

#include "platform/dib.h"

#include <QImage>
#include <QSize>

class QPainter;
class QWidget;

namespace forms {

class Canvas {
public:
    explicit Canvas(QWidget* owner);

    // The owner's client size: the part of the image that shows.
    QSize Size() const;
    // The persistent image, grown to the client area's size on each call:
    // after the owner has grown, a call replaces the image, and earlier
    // references, pointers into it and contexts from hDC() are stale. It
    // never shrinks: what lies beyond the client area does not show.
    QImage& Image();
    // No image yet: nothing has drawn into the canvas or asked for its image.
    bool IsUnused() const { return m_image.isNull(); }
    // The image's pixels; valid until the next Image() or hDC() once the
    // owner has grown.
    platform::DeviceContext hDC();
    void Paint(QPainter& painter);

private:
    QWidget* m_owner;
    QImage m_image;
};

} // namespace forms
