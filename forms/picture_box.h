#pragma once

// A picture box: a control with a persistent image that the engine can draw
// into, as the quick view or as a preview box.

#include "engine/host.h"
#include "forms/canvas.h"

#include <QElapsedTimer>
#include <QWidget>

namespace forms {

class PictureBox : public QWidget, public QuickViewSurface, public DrawTarget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent);

    Canvas& canvas() { return m_canvas; }

    platform::DeviceContext hDC() override { return m_canvas.hDC(); }
    void SetAutoRedraw(bool on) override { m_canvas.SetAutoRedraw(on); }
    void Refresh() override;
    double WidthTwips() override;
    double HeightTwips() override;
    double TwipsToPixelsX(double twips) override;
    double TwipsToPixelsY(double twips) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Canvas m_canvas;
    QElapsedTimer m_sincePaint;
};

} // namespace forms
