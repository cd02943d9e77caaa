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

// The drawing settings of a surface, as drawing code sees them. A setter
// gives false when it refuses the value and keeps the old one.
class DrawingSettings {
public:
    virtual ~DrawingSettings() = default;
    // True: drawing goes to the persistent image only, which repaints the
    // surface; false: each box also asks for a repaint at once.
    virtual bool AutoRedraw() const = 0;
    virtual bool SetAutoRedraw(bool on) = 0;
    virtual double ScaleWidth() const = 0;
    virtual bool SetScaleWidth(double units) = 0;
    virtual double ScaleHeight() const = 0;
    virtual bool SetScaleHeight(double units) = 0;
    // A box between two corners, filled with `colour` (0xRRGGBB): its pixels
    // are replaced, not blended.
    virtual bool FillBox(double x1, double y1, double x2, double y2, QRgb colour) = 0;
};

class Canvas : public DrawingSettings {
public:
    explicit Canvas(QWidget* owner);

    bool AutoRedraw() const override { return m_autoRedraw; }
    bool SetAutoRedraw(bool on) override { m_autoRedraw = on; return true; }
    int ScaleMode() const { return m_scaleMode; }
    bool SetScaleMode(int mode);
    double ScaleWidth() const override;
    double ScaleHeight() const override;
    bool SetScaleWidth(double units) override;
    bool SetScaleHeight(double units) override;
    bool FillBox(double x1, double y1, double x2, double y2, QRgb colour) override;

    // The persistent image, grown to the client area's size on each call:
    // after the owner has grown, a call replaces the image, and earlier
    // references, pointers into it and contexts from hDC() are stale.
    QImage& Image();
    // No image yet: nothing has drawn into the canvas or asked for its image.
    bool IsUnused() const { return m_image.isNull(); }
    // The image's pixels; valid until the next Image(), hDC() or FillBox()
    // once the owner has grown.
    platform::DeviceContext hDC();
    void Paint(QPainter& painter);

private:
    double ScaleWidthNow() const;
    double ScaleHeightNow() const;

    QWidget* m_owner;
    QImage m_image;
    bool m_autoRedraw = false;
    int m_scaleMode = kScaleTwips;
    double m_userWidth = 0;  // meaningful in the user scale only
    double m_userHeight = 0;
};

} // namespace forms
