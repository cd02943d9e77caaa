#include "forms/picture_box.h"

#include <QFontMetrics>
#include <QPainter>

namespace forms {

PictureBox::PictureBox(QWidget* parent)
    : QWidget(parent)
    , m_canvas(this)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::Refresh()
{
    if (m_keepLatest || !isVisible())
        return;
    // Quick views can follow each other as fast as a key repeats; painting
    // more often than the screen shows frames only slows them down. The last
    // picture is painted anyway.
    constexpr qint64 kFrameMilliseconds = 16;
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= kFrameMilliseconds) {
        repaint();
        m_sincePaint.start();
    } else {
        update();
    }
}

void PictureBox::ShowPicture(const platform::BitmapInfo& info, const std::uint8_t* bits)
{
    SetNote({});
    if (m_keepLatest) {
        m_latest.Keep(info, bits, m_borrowing);
        return;
    }
    QuickViewSurface::ShowPicture(info, bits);
    ++m_picturesDrawn;
}

void PictureBox::KeepLatestOnly(bool on, bool borrowing)
{
    m_keepLatest = on;
    m_borrowing = on && borrowing;
    if (!on) {
        DrawKept();
        Refresh();
    }
}

void PictureBox::DrawKept()
{
    if (m_latest.DrawInto(m_canvas.hDC())) {
        ++m_picturesDrawn;
        update();
    }
}

void PictureBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A box shown before anything was drawn shows its background, which is
    // what its image starts as; the image is made when first drawn into, so
    // that opening a window of empty boxes costs no memory for them.
    if (m_canvas.IsUnused()) {
        painter.fillRect(rect(), palette().color(backgroundRole()));
    } else {
        m_canvas.Image(); // grown to the box's size
        m_canvas.Paint(painter);
    }
    if (m_note.isEmpty())
        return;
    // Light text on a dark band reads over any picture.
    const QFontMetrics metrics(font());
    const QRect text = metrics.boundingRect(rect().adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, m_note);
    const QRect band(0, height() - text.height() - 8, width(), text.height() + 8);
    painter.fillRect(band, QColor(0, 0, 0, 200));
    painter.setPen(Qt::yellow);
    painter.drawText(band.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, m_note);
}

void PictureBox::SetNote(const QString& note)
{
    if (note == m_note)
        return;
    m_note = note;
    update();
}

} // namespace forms
