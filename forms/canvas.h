#pragma once

// The drawing side of a window or picture box: a persistent image that
// repaints the surface, the drawing settings that go with it, and filled
// boxes drawn in the surface's own coordinate system.
//
// Coordinates: ScaleMode 1 is twips, 3 is pixels, 0 a user system set by
// ScaleWidth and ScaleHeight, which map the whole client area to that many
// units whatever its real size.

#include "platform/dib.h"

#include <QImage>
#include <QRgb>

class QPainter;
class QWidget;

namespace forms {

enum ScaleModes { kScaleUser = 0, kScaleTwips = 1, kScalePixels = 3 };

class Canvas {
public:
    explicit Canvas(QWidget* owner);

    bool AutoRedraw = false;
    int DrawWidth = 1;
    int DrawStyle = 0;
    int DrawMode = 13;

    int ScaleMode() const { return m_scaleMode; }
    void SetScaleMode(int mode);
    double ScaleWidth() const;
    double ScaleHeight() const;
    void SetScaleWidth(double units);
    void SetScaleHeight(double units);

    // A box between two corners, filled with `colour` (0xRRGGBB).
    void FillBox(double x1, double y1, double x2, double y2, QRgb colour);

    // The persistent image, kept as large as the client area.
    QImage& Image();
    platform::DeviceContext hDC();
    void Paint(QPainter& painter);

private:
    double PixelsPerUnitX() const;
    double PixelsPerUnitY() const;

    QWidget* m_owner;
    QImage m_image;
    int m_scaleMode = kScaleTwips;
    double m_userWidth = 0;  // meaningful in the user scale only
    double m_userHeight = 0;
};

} // namespace forms
