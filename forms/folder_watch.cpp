#include "forms/folder_watch.h"

#include "forms/input_block.h"
#include "platform/drives.h"
#include "platform/files.h"

#include <QApplication>

namespace forms {
namespace {

bool TaskUnderWay()
{
    return InputBlock::Active() || QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

} // namespace

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMs);
    m_longest.setSingleShot(true);
    m_longest.setInterval(kLongestMs);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::Noticed);
    connect(&m_quiet, &QTimer::timeout, this, &FolderWatch::Settle);
    connect(&m_longest, &QTimer::timeout, this, &FolderWatch::Settle);
    m_look.setInterval(kLookMs);
    connect(&m_look, &QTimer::timeout, this, &FolderWatch::Look);
}

void FolderWatch::Watch(const std::string& path)
{
    const bool anotherFolder = path != m_path;
    if (anotherFolder) {
        // A change noticed in the folder left is no change to the one shown now.
        m_quiet.stop();
        m_longest.stop();
    }
    m_path = path;
#ifdef Q_OS_WIN
    // A watch holds its folder open, and Windows keeps a folder whose removal
    // is asked for while anything holds it: the pane would never see its
    // folder go, nor the user be rid of it, while the window shows it. The
    // folder's last write, which every added, removed or renamed entry moves,
    // is looked at instead; that holds nothing open. Watched again, the same
    // folder keeps the last write seen: one made since its lists were read
    // is still to be told.
    if (anotherFolder || !m_look.isActive()) {
        m_stamp = platform::FolderStampOf(path);
        m_look.start();
    }
    return;
#endif
    const std::optional<std::string> native = platform::Drives().ToNative(path);
    const QStringList wanted = native ? QStringList{QString::fromStdString(*native)} : QStringList{};
    if (m_watcher.directories() == wanted)
        return;
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    if (!wanted.isEmpty())
        m_watcher.addPaths(wanted);
}

void FolderWatch::Noticed()
{
    m_quiet.start();
    if (!m_longest.isActive())
        m_longest.start();
}

void FolderWatch::Look()
{
    const std::optional<std::int64_t> stamp = platform::FolderStampOf(m_path);
    if (stamp == m_stamp)
        return;
    m_stamp = stamp;
    Noticed();
}

void FolderWatch::Settle()
{
    if (TaskUnderWay()) {
        // Asked again once the task is over; a stream no longer counts as waiting.
        m_longest.stop();
        m_quiet.start();
        return;
    }
    m_quiet.stop();
    m_longest.stop();
    emit Changed();
}

} // namespace forms
