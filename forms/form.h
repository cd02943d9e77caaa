#pragma once

// A top-level window as the window code sees it: geometry in twips, a control
// collection in creation order, a persistent drawing image, and handlers that
// run the way the window code expects them to:
// - OnResize() runs after every change of size, at once, also while the
//   window is hidden, at its first showing and when it is restored;
// - OnClick() and OnMouseMove() for the window's own surface (not its controls);
// - Unload() closes the window and emits Unloaded().

#include "forms/canvas.h"
#include "forms/control.h"

#include <QWidget>
#include <optional>
#include <vector>

namespace forms {

enum class WindowState { Normal, Minimized, Maximized };

class Form : public QWidget {
    Q_OBJECT

public:
    explicit Form(QWidget* owner = nullptr, Qt::WindowFlags flags = Qt::Window);

    const std::vector<Control>& Controls() const { return m_controls; }
    Canvas& canvas() { return m_canvas; }

    // Outer geometry (frame included) in screen twips.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void SetWidth(double twips);
    void SetHeight(double twips);
    void Move(double left, double top, double width, double height);
    // Puts the frame's top-left corner at `topLeft` (pixels), also before the
    // first showing, when the frame's size is not known yet.
    void MoveFrameTo(QPoint topLeft);
    // Moves the window onto the work area of the screen it is on where part
    // of it lies outside; one larger than the area keeps its top left on it.
    void KeepOnScreen();
    // Client area in twips.
    double ClientWidth() const;
    double ClientHeight() const;

    WindowState State() const;
    void SetState(WindowState state);

    void Unload();

signals:
    void Unloaded();

protected:
    // Registers a control (a widget of this window, or a non-visual object such
    // as a timer) under its design name.
    template<typename T>
    T* AddControl(T* control, const QString& name)
    {
        control->setObjectName(name);
        m_controls.emplace_back(control);
        return control;
    }
    // Takes a control created at run time out of the collection and destroys it.
    void RemoveControl(QObject* control);

    virtual void OnResize() {}
    virtual void OnClick() {}
    virtual void OnMouseMove() {}

    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ResizeOuter(int widthPixels, int heightPixels);
    // Keeps where the client area sits in the frame while the window is shown normal.
    void RememberFrame();

    std::vector<Control> m_controls;
    Canvas m_canvas;
    bool m_wasMinimized = false;
    std::optional<QPoint> m_normalFrameOffset;
};

} // namespace forms
