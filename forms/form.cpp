#include "forms/form.h"

#include "forms/twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace forms {

Form::Form(QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags | Qt::Window)
    , m_canvas(this)
{
    setMouseTracking(true);
    // The frame's size is known once the native window exists; outer sizes need it.
    create();
}

double Form::Left() const { return TwipsFromPixelsX(frameGeometry().x()); }
double Form::Top() const { return TwipsFromPixelsY(frameGeometry().y()); }
double Form::Width() const { return TwipsFromPixelsX(frameGeometry().width()); }
double Form::Height() const { return TwipsFromPixelsY(frameGeometry().height()); }
double Form::ClientWidth() const { return TwipsFromPixelsX(width()); }
double Form::ClientHeight() const { return TwipsFromPixelsY(height()); }

void Form::ResizeOuter(int widthPixels, int heightPixels)
{
    const QSize frame = frameGeometry().size() - size();
    const QSize client(std::max(0, widthPixels - frame.width()), std::max(0, heightPixels - frame.height()));
    if (client == size())
        return;
    resize(client);
    // A hidden widget hears of its new size only when shown; the window code
    // expects to hear of it at once.
    if (!isVisible())
        OnResize();
}

void Form::SetWidth(double twips)
{
    ResizeOuter(PixelsFromTwipsX(twips), frameGeometry().height());
}

void Form::SetHeight(double twips)
{
    ResizeOuter(frameGeometry().width(), PixelsFromTwipsY(twips));
}

void Form::Move(double left, double top, double width, double height)
{
    move(PixelsFromTwipsX(left), PixelsFromTwipsY(top));
    ResizeOuter(PixelsFromTwipsX(width), PixelsFromTwipsY(height));
}

void Form::MoveFrameTo(QPoint topLeft)
{
    if (isVisible()) {
        move(topLeft);
        return;
    }
    if (m_normalFrameOffset) {
        // Qt's own idea of a hidden window's frame may be the thinner one of
        // a maximised window; the frame a normal window had is the one it gets.
        setGeometry(QRect(topLeft + *m_normalFrameOffset, size()));
        return;
    }
    // Before the first showing the frame's size is not known and move() would
    // place the client area, leaving the title bar above the point. The native
    // window, placed by its frame, has the window manager do the placing. It
    // lags behind a hidden widget's size, and a native size unlike the
    // widget's would undo the request at the showing.
    move(topLeft);
    if (QWindow* native = windowHandle()) {
        native->resize(size());
        native->setFramePosition(topLeft);
    }
}

void Form::KeepOnScreen()
{
    const QRect frame = frameGeometry();
    const QScreen* on = QGuiApplication::screenAt(frame.center());
    if (!on)
        on = screen();
    if (!on)
        return;
    const QRect area = on->availableGeometry();
    const QPoint inside(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
        std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    if (inside != frame.topLeft())
        MoveFrameTo(inside);
}

void Form::RememberFrame()
{
    const QPoint offset = geometry().topLeft() - frameGeometry().topLeft();
    if (isVisible() && State() == WindowState::Normal && !offset.isNull())
        m_normalFrameOffset = offset;
}

WindowState Form::State() const
{
    if (isMinimized())
        return WindowState::Minimized;
    if (isMaximized())
        return WindowState::Maximized;
    return WindowState::Normal;
}

void Form::SetState(WindowState state)
{
    Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == WindowState::Minimized)
        states |= Qt::WindowMinimized;
    else if (state == WindowState::Maximized)
        states |= Qt::WindowMaximized;
    setWindowState(states);
}

void Form::RemoveControl(QObject* control)
{
    std::erase_if(m_controls, [control](const Control& c) { return c.object() == control || !c.object(); });
    delete control;
}

void Form::Unload()
{
    close();
}

void Form::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    RememberFrame();
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RememberFrame();
    OnResize();
}

void Form::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool minimized = isMinimized();
    if (m_wasMinimized && !minimized)
        OnResize(); // restored: the size is the same, so no resize event comes
    m_wasMinimized = minimized;
}

void Form::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_canvas.Paint(painter);
}

void Form::mouseReleaseEvent(QMouseEvent* event)
{
    if (rect().contains(event->position().toPoint()))
        OnClick();
}

void Form::mouseMoveEvent(QMouseEvent*)
{
    OnMouseMove();
}

void Form::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit Unloaded();
}

} // namespace forms
