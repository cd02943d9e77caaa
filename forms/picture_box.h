#pragma once

// A picture box: a control with a persistent image that the engine can draw
// into, as the quick view or as a preview box.

#include "engine/host.h"
#include "forms/canvas.h"
#include "forms/latest_picture.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

namespace forms {

class PictureBox : public QWidget, public QuickViewSurface, public DrawTarget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent);

    Canvas& canvas() { return m_canvas; }

    platform::DeviceContext hDC() override { return m_canvas.hDC(); }
    // The box always draws into its persistent image.
    void SetAutoRedraw(bool) override {}
    void Refresh() override;
    int WidthPixels() override { return width(); }
    int HeightPixels() override { return height(); }
    void ShowPicture(const platform::BitmapInfo& info, const std::uint8_t* bits) override;

    // While on, a picture shown is only kept, in place of the one before,
    // and Refresh waits: a batch draws what can be seen with DrawKept, once
    // per screen frame. Turning it off draws the kept picture and refreshes.
    // Borrowing keeps a picture without copying it: its bits are to stay as
    // they are until drawn, or until Release is told they will change.
    void KeepLatestOnly(bool on, bool borrowing = false);
    void Release(std::span<const std::uint8_t> memory) { m_latest.Release(memory); }
    // Draws the kept picture, if any, and has the box painted.
    void DrawKept();
    // Pictures drawn into the backing image so far.
    int picturesDrawn() const { return m_picturesDrawn; }
    // A short line shown in a band over the bottom of the picture, for what
    // the picture alone does not tell; the next picture shown clears it.
    void SetNote(const QString& note);
    QString note() const { return m_note; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Canvas m_canvas;
    QElapsedTimer m_sincePaint;
    LatestPicture m_latest;
    bool m_keepLatest = false;
    bool m_borrowing = false;
    int m_picturesDrawn = 0;
    QString m_note;
};

} // namespace forms
