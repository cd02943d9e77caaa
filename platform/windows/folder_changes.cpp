#include "platform/folder_changes.h"

#include "platform/drives.h"
#include "platform/windows/win32.h"

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

// What a save looks like to a folder: a name made or renamed in, a write.
constexpr DWORD kSaves = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;
constexpr DWORD kBufferBytes = 64 * 1024; // the most a network share passes

// Set by the console's Ctrl+C, Ctrl+Break or close. The system calls the
// handler on a thread of its own and gives it no context, so the event it
// sets can only live here.
HANDLE StopEvent()
{
    static const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return event;
}

// Whether a watch holds the stop requests: one at a time.
std::atomic<bool> stopsHeld{false};

BOOL WINAPI OnConsoleStop(DWORD kind)
{
    if (kind != CTRL_C_EVENT && kind != CTRL_BREAK_EVENT && kind != CTRL_CLOSE_EVENT)
        return FALSE;
    SetEvent(StopEvent());
    return TRUE; // handled: the program ends by itself once the conversion under way is done
}

// A name in the system's ANSI code page, as the program's "A" calls take it;
// nothing for a name that code page cannot spell.
std::optional<std::string> AnsiName(const wchar_t* name, int characters)
{
    BOOL lossy = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, characters, nullptr, 0, nullptr, &lossy);
    if (bytes <= 0 || lossy)
        return std::nullopt;
    std::string ansi(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name, characters, ansi.data(), bytes, nullptr, nullptr);
    return ansi;
}

struct WatchedFolder {
    HANDLE folder = INVALID_HANDLE_VALUE;
    OVERLAPPED overlapped{};
    bool listening = false; // a read is under way, which owns the buffer
    // ReadDirectoryChangesW fills it with DWORD-aligned records.
    alignas(DWORD) char buffer[kBufferBytes];

    ~WatchedFolder()
    {
        if (folder != INVALID_HANDLE_VALUE) {
            if (listening) {
                CancelIo(folder);
                DWORD ignored = 0;
                GetOverlappedResult(folder, &overlapped, &ignored, TRUE); // the buffer is the read's until it ends
            }
            CloseHandle(folder);
        }
        if (overlapped.hEvent)
            CloseHandle(overlapped.hEvent);
    }

    bool Listen()
    {
        ResetEvent(overlapped.hEvent);
        listening = ReadDirectoryChangesW(folder, buffer, kBufferBytes, FALSE, kSaves, nullptr, &overlapped, nullptr) != 0;
        return listening;
    }
};

class DirectoryChanges : public FolderChanges {
public:
    ~DirectoryChanges() override
    {
        if (m_holdsStops) {
            SetConsoleCtrlHandler(OnConsoleStop, FALSE);
            stopsHeld = false;
        }
    }

    bool Start(const std::vector<std::string>& folders, std::string& whyNot)
    {
        // One handle is the stop event.
        if (folders.size() >= MAXIMUM_WAIT_OBJECTS) {
            whyNot = "at most " + std::to_string(MAXIMUM_WAIT_OBJECTS - 1) + " folders can be watched at once";
            return false;
        }
        for (const std::string& folder : folders) {
            const std::optional<std::string> native = Drives().ToNative(folder);
            auto watched = std::make_unique<WatchedFolder>();
            // Delete sharing too: a watched folder can still be renamed or removed.
            if (native)
                watched->folder = CreateFileA(native->c_str(), FILE_LIST_DIRECTORY,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
            watched->overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            if (watched->folder == INVALID_HANDLE_VALUE || !watched->overlapped.hEvent || !watched->Listen()) {
                whyNot = (native ? *native : folder) + ": "
                    + (native ? win32::SystemText(GetLastError()) : "this path has no native form");
                return false;
            }
            m_folders.push_back(std::move(watched));
        }
        bool free = false;
        if (!stopsHeld.compare_exchange_strong(free, true)) {
            whyNot = "Ctrl+C cannot be caught: a watch holds it";
            return false;
        }
        m_holdsStops = true;
        if (!StopEvent() || !SetConsoleCtrlHandler(OnConsoleStop, TRUE)) {
            whyNot = "Ctrl+C cannot be caught: " + win32::SystemText(GetLastError());
            return false;
        }
        return true;
    }

    Wake Wait(std::optional<std::chrono::milliseconds> timeout, std::vector<Change>& changes) override
    {
        std::vector<HANDLE> handles{StopEvent()};
        for (const auto& folder : m_folders)
            handles.push_back(folder->overlapped.hEvent);
        const DWORD milliseconds = timeout
            ? static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(timeout->count(), 0, INFINITE - 1))
            : INFINITE;
        const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, milliseconds);
        if (woken == WAIT_FAILED)
            return Wake::Stop; // nothing can be watched any more
        // Every folder with news, not only the first one the wait names.
        for (std::size_t index = 0; index < m_folders.size(); ++index)
            if (WaitForSingleObject(m_folders[index]->overlapped.hEvent, 0) == WAIT_OBJECT_0)
                ReadChanges(index, changes);
        if (WaitForSingleObject(StopEvent(), 0) == WAIT_OBJECT_0)
            return Wake::Stop;
        return changes.empty() ? Wake::TimedOut : Wake::Changes;
    }

private:
    void ReadChanges(std::size_t index, std::vector<Change>& changes)
    {
        WatchedFolder& watched = *m_folders[index];
        DWORD bytes = 0;
        const bool read = GetOverlappedResult(watched.folder, &watched.overlapped, &bytes, FALSE) != 0;
        watched.listening = false;
        if (!read || bytes == 0) {
            // More than the buffer held, or the folder went: anything may have changed.
            changes.push_back({index, {}});
        } else {
            for (DWORD at = 0;;) {
                const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(watched.buffer + at);
                const bool saved = record->Action == FILE_ACTION_ADDED || record->Action == FILE_ACTION_MODIFIED
                    || record->Action == FILE_ACTION_RENAMED_NEW_NAME;
                if (saved) {
                    const auto name = AnsiName(record->FileName, static_cast<int>(record->FileNameLength / sizeof(WCHAR)));
                    if (name)
                        changes.push_back({index, *name});
                }
                if (record->NextEntryOffset == 0)
                    break;
                at += record->NextEntryOffset;
            }
        }
        if (!watched.Listen())
            ResetEvent(watched.overlapped.hEvent); // the folder has gone: nothing more will come from it
    }

    std::vector<std::unique_ptr<WatchedFolder>> m_folders;
    bool m_holdsStops = false;
};

} // namespace

std::unique_ptr<FolderChanges> FolderChanges::Watch(const std::vector<std::string>& folders, std::string& whyNot)
{
    auto changes = std::make_unique<DirectoryChanges>();
    if (!changes->Start(folders, whyNot))
        return nullptr;
    return changes;
}

} // namespace platform
