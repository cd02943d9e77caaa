/*
 * Watches one file and emits Saved when its state has settled. Changes to the file or its folder,
 * and a single-shot timer, lead to Look, which passes the file's present state to m_settle and
 * acts on the answer. Finish ends the watching with a last look.
 */
#include "forms/save_watch.h"

#include "platform/drives.h"

#include <QFileInfo>

namespace forms {

SaveWatch::SaveWatch(const std::string& path, QObject* parent)
    : QObject(parent)
    , m_path(path)
    , m_native(QString::fromStdString(platform::Drives().ToNative(path).value_or(std::string())))
    , m_settle(LookAtSave(path).stamp)
{
    m_lookAgain.setSingleShot(true);
    connect(&m_lookAgain, &QTimer::timeout, this, &SaveWatch::Look);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SaveWatch::Look);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        RewatchFile();
        Look();
    });
    if (m_native.isEmpty())
        return;
    m_watcher.addPath(QFileInfo(m_native).absolutePath());
    m_watcher.addPath(m_native);
}

void SaveWatch::RewatchFile()
{
    // The watcher drops a file that is renamed or removed, so one put in its place needs the path
    // added afresh.
    if (m_watcher.files().contains(m_native))
        m_watcher.removePath(m_native);
    m_watcher.addPath(m_native);
}

void SaveWatch::Look()
{
    // A slot of Saved that runs an event loop can lead back here; Tell makes up the look
    // afterwards.
    if (m_telling) {
        m_lookWhenTold = true;
        return;
    }
    m_lookAgain.stop();
    const SaveSettle::Clock::time_point now = SaveSettle::Clock::now();
    const SaveSettle::Next next = m_settle.Look(LookAtSave(m_path), now);
    switch (next.action) {
    case SaveSettle::Action::Idle:
        break;
    case SaveSettle::Action::LookAgain:
        // Rounded up so the timer is not set short: 0.4 ms left becomes 1, not 0.
        m_lookAgain.start(std::chrono::ceil<std::chrono::milliseconds>(next.lookAgainAt - now));
        break;
    case SaveSettle::Action::Convert:
    case SaveSettle::Action::ConvertAsItStands:
        Tell();
        break;
    }
}

void SaveWatch::Tell()
{
    m_telling = true;
    emit Saved();
    m_telling = false;
    if (m_lookWhenTold) {
        m_lookWhenTold = false;
        Look();
    }
}

void SaveWatch::Finish()
{
    m_lookAgain.stop();
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    // Takes the place of a look the stopped timer may have owed.
    if (m_settle.Final(LookAtSave(m_path)))
        Tell();
}

} // namespace forms
