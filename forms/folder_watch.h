#pragma once

// Tells when the entries of a folder shown in a window have changed on disk:
// a file or folder added, removed or renamed by another program, or the
// folder itself gone. A burst of changes (thousands of files copied in) is
// told once when it settles, and a steady stream at most every so often, so
// that the lists re-read the folder a few times, not once a change. Nothing
// is told while a long task runs with input blocked, nor while a modal
// window or a popup menu is up: the task's own re-read stands, and a list
// does not change under a question about its selection; the change is told
// once they are over.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>

namespace forms {

class FolderWatch : public QObject {
    Q_OBJECT

public:
    // How long the folder must stay quiet before a change is told, and how
    // long a change may wait at most for a stream of them to stop.
    static constexpr int kQuietMs = 200;
    static constexpr int kLongestMs = 600;
    // Windows: how often the folder is looked at (see Watch).
    static constexpr int kLookMs = 400;

    explicit FolderWatch(QObject* parent);

    // Watches the folder at `path` (program path form) in place of the one
    // before. Watching again the same folder re-arms the watch, which the
    // system drops when the folder goes.
    void Watch(const std::string& path);
    const std::string& Path() const { return m_path; }

signals:
    void Changed();

private:
    void Noticed();
    void Settle();
    void Look();

    QFileSystemWatcher m_watcher;
    QTimer m_look;
    std::optional<std::int64_t> m_stamp; // the folder's last write when last looked at
    QTimer m_quiet;   // restarted by each change
    QTimer m_longest; // started by the first change of a burst
    std::string m_path;
};

} // namespace forms
