/*
 * Moves a window's widgets to the places a computed layout gives them, matching the two by object
 * name. When an environment variable names a folder, it also records there the resulting geometry
 * and the times of chosen moments. Without the variable both records are skipped and only the
 * placing is done.
 */
#include "scaling/apply_layout.h"

#include <QDir>
#include <QSaveFile>
#include <QTextStream>
#include <QWidget>
#include <chrono>

namespace {

const QString& DumpFolder()
{
    // Read once per process: a later change of the variable has no effect.
    static const QString folder = qEnvironmentVariable("QUILLMARSH_DUMP_LAYOUT");
    return folder;
}

// The test hook: the geometry as the window's own widgets report it.
void DumpLayout(const forms::Form& window)
{
    const QString& folder = DumpFolder();
    if (folder.isEmpty())
        return;
    // QSaveFile replaces the old file only at commit(), so a reader finds a whole layout, never
    // half of one.
    QSaveFile file(QDir(folder).filePath(window.objectName() + QStringLiteral(".txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&file);
    out << "client " << window.width() << ' ' << window.height() << '\n';
    for (const forms::Control& control : window.Controls()) {
        const auto* widget = qobject_cast<const QWidget*>(control.object());
        if (!widget || widget->isHidden())
            continue;
        const QRect r = widget->geometry();
        out << widget->objectName() << ' ' << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height() << '\n';
    }
    // The stream holds text of its own, which must reach the file before commit() closes it.
    out.flush();
    file.commit();
}

} // namespace

void ApplyLayout(forms::Form& window, const WindowLayout& layout)
{
    for (const ControlPlace& place : layout.places) {
        // A place whose name matches no direct child is passed over.
        auto* widget = window.findChild<QWidget*>(place.name, Qt::FindDirectChildrenOnly);
        if (!widget)
            continue;
        if (widget->geometry() != place.rect)
            widget->setGeometry(place.rect);
        // A size of zero or less leaves the widget's font alone.
        if (place.fontPoints > 0 && widget->font().pointSizeF() != place.fontPoints) {
            QFont font = widget->font();
            font.setPointSizeF(place.fontPoints);
            widget->setFont(font);
        }
    }
    DumpLayout(window);
}

void DumpMoment(const forms::Form& window, const char* what)
{
    const QString& folder = DumpFolder();
    if (folder.isEmpty())
        return;
    // Read first: writing the line is no part of what is timed.
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Appended, unlike the layout, so successive moments add up, one line each in microseconds
    // since the epoch.
    QFile file(QDir(folder).filePath(window.objectName() + QStringLiteral(".times")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    file.write(QByteArray(what) + ' ' + QByteArray::number(static_cast<qint64>(now.count())) + '\n');
}
