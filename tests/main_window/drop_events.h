#pragma once

// A drag from another program, as Qt delivers it to a control: the drag
// enters, moves, and the files are dropped. Offscreen there is no window
// system to carry a drag, so the events are sent as it would send them.

#include "forms/file_drop.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

// What a drag offers: file URLs for native paths, or any URLs.
inline QMimeData* FileUrls(const std::vector<std::string>& nativePaths)
{
    QList<QUrl> urls;
    for (const std::string& path : nativePaths)
        urls.append(QUrl::fromLocalFile(QString::fromStdString(path)));
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

// How far a drag got: the drop cursor shown on entering, the drop taken.
struct DragResult {
    bool entered = false;
    bool dropped = false;
};

// Drags `data` onto `control` (a list's viewport for a list) with the
// actions a file manager offers, drops it, and lets the window act on it.
inline DragResult DragOnto(QWidget* control, QMimeData* data,
    Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction)
{
    const std::unique_ptr<QMimeData> owned(data);
    auto* scrolled = qobject_cast<QAbstractScrollArea*>(control);
    QWidget* target = scrolled ? scrolled->viewport() : control;
    const QPoint at = target->rect().center();
    DragResult result;
    QDragEnterEvent enter(at, offered, data, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(target, &enter);
    result.entered = enter.isAccepted() && enter.dropAction() == Qt::CopyAction;
    if (result.entered) {
        QDragMoveEvent move(at, offered, data, Qt::LeftButton, Qt::NoModifier);
        move.setAccepted(false);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), offered, data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(target, &drop);
        result.dropped = move.isAccepted() && drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    }
    // The window acts once the drop is over.
    QCoreApplication::processEvents();
    return result;
}

inline DragResult DropFiles(QWidget* control, const std::vector<std::string>& nativePaths)
{
    return DragOnto(control, FileUrls(nativePaths));
}
