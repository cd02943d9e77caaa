#pragma once

// Follows the saves another program makes of one file and tells of each once
// it is finished (engine/save_settle.h): complete, and steady for a moment.
// The file's folder is watched as well as the file, so that a save written
// under another name and renamed over the file is seen like one written in
// place. A handler of Saved that opens a modal window (a question) holds the
// saves made meanwhile; they are told in turn once it returns.

#include "engine/save_settle.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <string>

namespace forms {

class SaveWatch : public QObject {
    Q_OBJECT

public:
    // Watches the file at `path` (program path form); the file as it stands
    // now is no save to tell of.
    explicit SaveWatch(const std::string& path, QObject* parent = nullptr);

    // The program saving the file has ended: stops watching, and tells at once
    // of a save not yet told, finished or not, as nothing will change it now.
    void Finish();

signals:
    void Saved();

private:
    void Look();
    void Tell();
    // Watches the file named by the path as it is now: after a rename over it,
    // a watch on the file that was there would follow the old one.
    void RewatchFile();

    std::string m_path;
    QString m_native;
    QFileSystemWatcher m_watcher;
    QTimer m_lookAgain;
    SaveSettle m_settle;
    bool m_telling = false;
    bool m_lookWhenTold = false;
};

} // namespace forms
