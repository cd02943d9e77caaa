#include "forms/input_block.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace forms {
namespace {

bool FromTheUser(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

InputBlock::InputBlock()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    m_windows.assign(windows.begin(), windows.end());
    qApp->installEventFilter(this);
}

InputBlock::~InputBlock()
{
    qApp->removeEventFilter(this);
}

bool InputBlock::eventFilter(QObject* watched, QEvent* event)
{
    // What the user does arrives from the window system, except shortcuts:
    // the toolkit makes those of the key presses itself.
    const QEvent::Type type = event->type();
    const bool shortcut = type == QEvent::Shortcut || type == QEvent::ShortcutOverride;
    if (!(shortcut || (event->spontaneous() && FromTheUser(type))) || !watched->isWidgetType())
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        return false;
    // A close request left accepted would still close the window.
    event->ignore();
    return true;
}

} // namespace forms
