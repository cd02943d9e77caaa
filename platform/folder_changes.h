#pragma once

// Tells a program that runs until the user stops it which entries of a few
// folders other programs change: files made, written, renamed into them or
// touched, as the system notifies them (inotify on Linux,
// ReadDirectoryChangesW on Windows), and when the user asks it to stop
// (Ctrl+C; on POSIX also SIGTERM). While a watch exists those requests no
// longer end the program at once: they wake Wait, so that a conversion under
// way ends whole. No Qt here.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FolderChanges {
public:
    struct Change {
        std::size_t folder; // index into the folders watched
        // The entry's name (the same in the native and the program's path
        // form). Empty: the system lost count, so anything in it may have changed.
        std::string name;
    };
    enum class Wake { Changes, TimedOut, Stop };

    // Watches `folders` (program path form). Nothing when one of them cannot
    // be watched, or another watch exists (it holds the stop requests); then
    // `whyNot` names the folder with the system's reason, or says so.
    static std::unique_ptr<FolderChanges> Watch(const std::vector<std::string>& folders, std::string& whyNot);

    virtual ~FolderChanges() = default;

    // Waits until something changes, `timeout` has passed (nothing: no
    // limit) or the user asks to stop; appends what changed to `changes`. A
    // stop request is told even when changes came with it, and by every
    // Wait after it.
    virtual Wake Wait(std::optional<std::chrono::milliseconds> timeout, std::vector<Change>& changes) = 0;
};

} // namespace platform
