#include "fade/fade.h"

namespace {

constexpr int kBands = 256;
constexpr double kUnits = 512; // the client area in Fade's own units: 2 per band

} // namespace

void Fade(forms::DrawingSettings& cvsDst, bool Red, bool Green, bool Blue, bool Vertical, bool Horizontal,
    bool LightToDark)
{
    const std::optional<bool> autoRedraw = cvsDst.AutoRedraw();
    const std::optional<int> drawWidth = cvsDst.DrawWidth();
    const std::optional<int> drawStyle = cvsDst.DrawStyle();
    const std::optional<int> drawMode = cvsDst.DrawMode();
    const std::optional<double> scaleWidth = cvsDst.ScaleWidth();
    const std::optional<double> scaleHeight = cvsDst.ScaleHeight();
    const std::optional<int> scaleMode = cvsDst.ScaleMode();
    if (!autoRedraw || !drawWidth || !drawStyle || !drawMode || !scaleWidth || !scaleHeight || !scaleMode)
        return;

    cvsDst.SetAutoRedraw(true);
    cvsDst.SetDrawWidth(3);
    cvsDst.SetDrawStyle(6); // solid, inside the outline
    cvsDst.SetDrawMode(13); // the pen's colour replaces the pixels
    cvsDst.SetScaleMode(forms::kScalePixels);
    cvsDst.SetScaleWidth(kUnits);
    cvsDst.SetScaleHeight(kUnits);

    double y = 0, x = 0;
    for (int i = 0; i < kBands; ++i) {
        const int level = LightToDark ? 255 - i : i;
        const QRgb colour = qRgb(Red ? level : 0, Green ? level : 0, Blue ? level : 0);
        if (Vertical) {
            cvsDst.FillBox(0, y, cvsDst.ScaleWidth().value_or(kUnits), y + 2, colour);
            y += 2;
        }
        if (Horizontal) {
            cvsDst.FillBox(x, 0, x + 2, cvsDst.ScaleHeight().value_or(kUnits), colour);
            x += 2;
        }
    }

    // The extents go back last: they restore the caller's coordinates numerically.
    cvsDst.SetAutoRedraw(*autoRedraw);
    cvsDst.SetDrawWidth(*drawWidth);
    cvsDst.SetDrawStyle(*drawStyle);
    cvsDst.SetDrawMode(*drawMode);
    cvsDst.SetScaleMode(*scaleMode);
    cvsDst.SetScaleWidth(*scaleWidth);
    cvsDst.SetScaleHeight(*scaleHeight);
}
