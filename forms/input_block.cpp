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
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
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
    ++s_blocks;
}

InputBlock::~InputBlock()
{
    qApp->removeEventFilter(this);
    --s_blocks;
}

bool InputBlock::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    if (std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken by "the window": no access key or shortcut is looked up, and
        // the key press that follows is dropped below.
        event->accept();
        return true;
    case QEvent::Close:
        // Only the window system's close request; the program's own closes pass.
        if (!event->spontaneous())
            return false;
        // A close request left accepted would still close the window.
        event->ignore();
        return true;
    default:
        return FromTheUser(event->type());
    }
}

} // namespace forms
