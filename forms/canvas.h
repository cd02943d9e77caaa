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
#include <optional>

class QPainter;
class QWidget;

namespace forms {

enum ScaleModes { kScaleUser = 0, kScaleTwips = 1, kScalePixels = 3 };

// The drawing settings of a surface, as drawing code sees them. A surface may
// lack any of them: a getter then gives nothing and a setter false.
class DrawingSettings {
public:
    virtual ~DrawingSettings() = default;
    virtual std::optional<bool> AutoRedraw() const = 0;
    virtual bool SetAutoRedraw(bool on) = 0;
    virtual std::optional<int> DrawWidth() const = 0;
    virtual bool SetDrawWidth(int pixels) = 0;
    virtual std::optional<int> DrawStyle() const = 0;
    virtual bool SetDrawStyle(int style) = 0;
    virtual std::optional<int> DrawMode() const = 0;
    virtual bool SetDrawMode(int mode) = 0;
    virtual std::optional<int> ScaleMode() const = 0;
    virtual bool SetScaleMode(int mode) = 0;
    virtual std::optional<double> ScaleWidth() const = 0;
    virtual bool SetScaleWidth(double units) = 0;
    virtual std::optional<double> ScaleHeight() const = 0;
    virtual bool SetScaleHeight(double units) = 0;
    // A box between two corners, filled with `colour` (0xRRGGBB).
    virtual bool FillBox(double x1, double y1, double x2, double y2, QRgb colour) = 0;
};

class Canvas : public DrawingSettings {
public:
    explicit Canvas(QWidget* owner);

    std::optional<bool> AutoRedraw() const override { return m_autoRedraw; }
    bool SetAutoRedraw(bool on) override { m_autoRedraw = on; return true; }
    std::optional<int> DrawWidth() const override { return m_drawWidth; }
    bool SetDrawWidth(int pixels) override { m_drawWidth = pixels; return pixels > 0; }
    std::optional<int> DrawStyle() const override { return m_drawStyle; }
    bool SetDrawStyle(int style) override { m_drawStyle = style; return true; }
    std::optional<int> DrawMode() const override { return m_drawMode; }
    bool SetDrawMode(int mode) override { m_drawMode = mode; return true; }
    std::optional<int> ScaleMode() const override { return m_scaleMode; }
    bool SetScaleMode(int mode) override;
    std::optional<double> ScaleWidth() const override;
    std::optional<double> ScaleHeight() const override;
    bool SetScaleWidth(double units) override;
    bool SetScaleHeight(double units) override;
    bool FillBox(double x1, double y1, double x2, double y2, QRgb colour) override;

    // The persistent image, kept as large as the client area.
    QImage& Image();
    platform::DeviceContext hDC();
    void Paint(QPainter& painter);

private:
    double ScaleWidthNow() const;
    double ScaleHeightNow() const;

    QWidget* m_owner;
    QImage m_image;
    bool m_autoRedraw = false;
    int m_drawWidth = 1;
    int m_drawStyle = 0;
    int m_drawMode = 13;
    int m_scaleMode = kScaleTwips;
    double m_userWidth = 0;  // meaningful in the user scale only
    double m_userHeight = 0;
};

} // namespace forms
