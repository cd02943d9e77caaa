/*
 * Paints the picture box unchanged at its natural size, and at any other size paints a stretched
 * copy of the canvas's natural-size area.
 */
#include "main_window/quick_view.h"

#include "scaling/stretch.h"

#include <QPainter>

QuickView::QuickView(QWidget* parent, QSize natural)
    : forms::PictureBox(parent)
    , m_natural(natural)
{
}

void QuickView::paintEvent(QPaintEvent* event)
{
    if (size() == m_natural) {
        forms::PictureBox::paintEvent(event);
        return;
    }
    const QImage& image = canvas().Image(); // a box shown before anything was drawn shows its background
    // Allocated again only when the box's size has changed.
    if (m_shown.size() != size())
        m_shown = QImage(size(), QImage::Format_RGB32);
    StretchInto(image.copy(QRect(QPoint(0, 0), m_natural)), m_shown, size());
    QPainter painter(this);
    painter.drawImage(0, 0, m_shown);
}
