/*
 * Filters the drag events of the watched widgets and turns accepted drops into the Dropped signal.
 * Enter, move and drop are each judged afresh by the same conditions and consumed whether taken or
 * not, so the widget's own handling of them does not run. The paths are read during the drop
 * itself, while the signal is sent later from the event loop.
 */
#include "forms/file_drop.h"

#include "forms/input_block.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <algorithm>

namespace forms {

FileDrop::FileDrop(QObject* parent)
    : QObject(parent)
{
}

void FileDrop::Watch(QWidget* control)
{
    // A list takes the drag events on its viewport, not on itself.
    auto* scrolled = qobject_cast<QAbstractScrollArea*>(control);
    QWidget* target = scrolled ? scrolled->viewport() : control;
    control->setAcceptDrops(true);
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

std::vector<std::string> FileDrop::LocalFiles(const QMimeData& data)
{
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.push_back(QFile::encodeName(QDir::toNativeSeparators(url.toLocalFile())).toStdString());
    }
    return paths;
}

bool FileDrop::FromOwnControl(const QObject* source) const
{
    // The source may be a child of a listed control, so its parents are tried as well. A drag from
    // another program has a null source and ends the loop at once.
    for (const QObject* at = source; at; at = at->parent()) {
        if (std::find(m_own.begin(), m_own.end(), at) != m_own.end())
            return true;
    }
    return false;
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    // Qt derives the enter and move events from QDropEvent, so the cast holds for all three types.
    auto* drag = static_cast<QDropEvent*>(event);
    const bool taken = !InputBlock::Active() && (drag->possibleActions() & Qt::CopyAction)
        && !FromOwnControl(drag->source()) && !LocalFiles(*drag->mimeData()).empty();
    if (!taken) {
        drag->ignore();
        return true;
    }
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    if (type == QEvent::Drop) {
        // The paths are captured by value because the drag's data may be gone when the queued call
        // runs.
        QMetaObject::invokeMethod(this, [this, paths = LocalFiles(*drag->mimeData())] {
            // Input blocked meanwhile is dropped, as the block drops the rest.
            if (!InputBlock::Active())
                emit Dropped(paths);
        }, Qt::QueuedConnection);
    }
    return true;
}

} // namespace forms
