#include "platform/folder_changes.h"

#include "platform/drives.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {
namespace {

// What a save looks like to a folder: a file made or renamed in, written,
// closed after writing, or touched.
constexpr std::uint32_t kSaves = IN_CREATE | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB;

constexpr int kStopSignals[] = {SIGINT, SIGTERM};

// The write end of the pipe through which the stop signals wake the wait. A
// signal handler can reach nothing but such a value; blocking the signals
// instead would hold them off this thread only, and a library may have
// started threads of its own.
std::atomic<int> stopPipe{-1};

void OnStopSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(stopPipe.load(), &byte, 1);
    errno = saved;
}

class InotifyChanges : public FolderChanges {
public:
    ~InotifyChanges() override
    {
        for (std::size_t i = 0; i < m_caught; ++i)
            sigaction(kStopSignals[i], &m_previous[i], nullptr);
        if (m_holdsStopPipe)
            stopPipe = -1;
        for (int fd : {m_inotify, m_stops[0], m_stops[1]})
            if (fd >= 0)
                close(fd);
    }

    bool Start(const std::vector<std::string>& folders, std::string& whyNot)
    {
        m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_inotify < 0) {
            whyNot = std::string("the system refused to watch folders: ") + std::strerror(errno);
            return false;
        }
        for (std::size_t index = 0; index < folders.size(); ++index) {
            const std::optional<std::string> native = Drives().ToNative(folders[index]);
            const int watch = native ? inotify_add_watch(m_inotify, native->c_str(), kSaves | IN_ONLYDIR) : -1;
            if (watch < 0) {
                whyNot = (native ? *native : folders[index]) + ": "
                    + (native ? std::strerror(errno) : "this path has no native form");
                return false;
            }
            // One folder given under two names gets one watch: each name hears of its changes.
            m_folders[watch].push_back(index);
        }
        int expected = -1;
        if (pipe2(m_stops, O_NONBLOCK | O_CLOEXEC) != 0 || !stopPipe.compare_exchange_strong(expected, m_stops[1])) {
            whyNot = "the stop signals cannot be caught: " + std::string(m_stops[1] >= 0 ? "a watch holds them" : std::strerror(errno));
            return false;
        }
        m_holdsStopPipe = true;
        // Caught even where they were ignored (a job started in the background of a script).
        struct sigaction caught {};
        caught.sa_handler = OnStopSignal;
        caught.sa_flags = SA_RESTART;
        sigemptyset(&caught.sa_mask);
        for (; m_caught < std::size(kStopSignals); ++m_caught) {
            if (sigaction(kStopSignals[m_caught], &caught, &m_previous[m_caught]) != 0) {
                whyNot = std::string("the stop signals cannot be caught: ") + std::strerror(errno);
                return false;
            }
        }
        return true;
    }

    Wake Wait(std::optional<std::chrono::milliseconds> timeout, std::vector<Change>& changes) override
    {
        pollfd waits[] = {{m_stops[0], POLLIN, 0}, {m_inotify, POLLIN, 0}};
        const int milliseconds = timeout ? static_cast<int>(std::min<std::chrono::milliseconds::rep>(
                                               std::max<std::chrono::milliseconds::rep>(timeout->count(), 0), INT_MAX))
                                         : -1;
        const int ready = poll(waits, 2, milliseconds);
        if (ready < 0 && errno != EINTR)
            return Wake::Stop; // nothing can be watched any more
        if (waits[1].revents & POLLIN)
            ReadChanges(changes);
        if (waits[0].revents & POLLIN)
            return Wake::Stop;
        return ready > 0 && !changes.empty() ? Wake::Changes : Wake::TimedOut;
    }

private:
    void ReadChanges(std::vector<Change>& changes)
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t length = read(m_inotify, buffer, sizeof buffer);
            if (length <= 0)
                return;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if (event->mask & IN_Q_OVERFLOW) {
                    for (const auto& [watch, indices] : m_folders)
                        for (std::size_t index : indices)
                            changes.push_back({index, {}});
                    continue;
                }
                const auto folder = m_folders.find(event->wd);
                if (folder == m_folders.end() || event->len == 0 || !(event->mask & kSaves))
                    continue;
                for (std::size_t index : folder->second)
                    changes.push_back({index, event->name});
            }
        }
    }

    int m_inotify = -1;
    int m_stops[2] = {-1, -1}; // the stop signals' pipe: read end, write end
    bool m_holdsStopPipe = false;
    std::size_t m_caught = 0;  // the stop signals whose handler is ours
    struct sigaction m_previous[std::size(kStopSignals)] {};
    std::map<int, std::vector<std::size_t>> m_folders; // inotify watch -> indices of the folders given
};

} // namespace

std::unique_ptr<FolderChanges> FolderChanges::Watch(const std::vector<std::string>& folders, std::string& whyNot)
{
    auto changes = std::make_unique<InotifyChanges>();
    if (!changes->Start(folders, whyNot))
        return nullptr;
    return changes;
}

} // namespace platform
