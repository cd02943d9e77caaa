#include "fade/fade.h"

namespace {

constexpr int kBands = 256;
constexpr double kUnits = 512; // the client area in Fade's own units: 2 per band

} // namespace

void Fade(forms::DrawingSettings& cvsDst, bool Red, bool Green, bool Blue, bool Vertical, bool Horizontal,
    bool LightToDark)
{
    const bool autoRedraw = cvsDst.AutoRedraw();
    const double scaleWidth = cvsDst.ScaleWidth();
    const double scaleHeight = cvsDst.ScaleHeight();

    // Setting the extents maps the client area to 512 x 512 units, whatever
    // scale the caller had.
    cvsDst.SetAutoRedraw(true);
    cvsDst.SetScaleWidth(kUnits);
    cvsDst.SetScaleHeight(kUnits);

    double y = 0, x = 0;
    for (int i = 0; i < kBands; ++i) {
        const int level = LightToDark ? 255 - i : i;
        const QRgb colour = qRgb(Red ? level : 0, Green ? level : 0, Blue ? level : 0);
        if (Vertical) {
            cvsDst.FillBox(0, y, cvsDst.ScaleWidth(), y + 2, colour);
            y += 2;
        }
        if (Horizontal) {
            cvsDst.FillBox(x, 0, x + 2, cvsDst.ScaleHeight(), colour);
            x += 2;
        }
    }

    // The caller's extents come back as a user scale of the same size: its
    // coordinates mean what they meant before.
    cvsDst.SetAutoRedraw(autoRedraw);
    cvsDst.SetScaleWidth(scaleWidth);
    cvsDst.SetScaleHeight(scaleHeight);
}
