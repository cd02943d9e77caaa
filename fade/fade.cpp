#include "fade/fade.h"

#include <QPainter>
#include <cmath>

namespace {

constexpr int kBands = 256;

// Where band `band` starts along a side of `length` pixels: the nearest
// pixel, halves rounded up.
int BandEdge(int band, int length)
{
    return static_cast<int>(std::lround(band * length / double(kBands)));
}

} // namespace

void Fade(forms::Canvas& cvsDst, bool Red, bool Green, bool Blue, bool Vertical, bool Horizontal,
    bool LightToDark)
{
    const QSize area = cvsDst.Size();
    QPainter painter(&cvsDst.Image());
    for (int i = 0; i < kBands; ++i) {
        const int level = LightToDark ? 255 - i : i;
        const QColor colour(Red ? level : 0, Green ? level : 0, Blue ? level : 0);
        // A band covers both its edges, the far side's too; the next band
        // paints over the edge they share.
        if (Vertical) {
            painter.fillRect(QRect(QPoint(0, BandEdge(i, area.height())),
                QPoint(area.width(), BandEdge(i + 1, area.height()))), colour);
        }
        if (Horizontal) {
            painter.fillRect(QRect(QPoint(BandEdge(i, area.width()), 0),
                QPoint(BandEdge(i + 1, area.width()), area.height())), colour);
        }
    }
}
