#include "platform/posix/new_files.h"

#include "platform/posix/files_posix.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {
namespace {

std::atomic<bool> g_unnamedAllowed{true};

// getpid() is a system call, and every replaced file's temporary name asks.
// A forked child learns its own; children started only to run a program
// (posix_spawn) make no files.
pid_t OurProcessId()
{
    static std::atomic<pid_t> known{0};
    static const bool forgetOnFork = pthread_atfork(nullptr, nullptr, [] { known = 0; }) == 0;
    pid_t pid = forgetOnFork ? known.load() : 0;
    if (pid == 0) {
        pid = getpid();
        if (forgetOnFork)
            known = pid;
    }
    return pid;
}

// What marks a temporary file as ours, after the target's name: no user
// names a file like this, so nothing else is ever taken for a leftover.
constexpr std::string_view kMarker = ".quillmarsh-temp-";

// Whether `name` is one TempPathFor made: ".NAME.quillmarsh-temp-PID-N".
bool IsTemporaryName(std::string_view name)
{
    const std::size_t marker = name.rfind(kMarker);
    if (!name.starts_with('.') || marker == 0 || marker == std::string_view::npos)
        return false;
    const std::string_view tail = name.substr(marker + kMarker.size());
    const std::size_t dash = tail.find('-');
    const auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return dash != std::string_view::npos && digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
}

// A killed writer's temporary files are removed by the first write of a
// later run into the folder, which must never take a live writer's: a
// process id would not tell, being another PID namespace's, or reused. So a
// writer holds the folder shared (flock) from before its first temporary file
// there until it ends, and a clean-up runs only while it holds the folder
// exclusively, when no writer of this kind is about. A writer that could not
// hold the folder, as older versions did, holds each of its files instead,
// from just after making it until it is named or gone (OpenTemporary,
// NameUnnamed), and the clean-up leaves files held. Only local file systems
// come here, whose locks are this machine's.
void RemoveLeftovers(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        const int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
            unlinkat(dirfd(dir), entry->d_name, 0);
        close(fd);
    }
    closedir(dir);
}

// File systems whose close() only lets go of the file: what they could not
// store was reported by the writes. Others (network and FUSE file systems,
// among them) may report it only when the file is closed.
bool CloseCannotFail(unsigned long type)
{
    constexpr unsigned long kTmpfs = 0x01021994, kExt = 0xEF53, kXfs = 0x58465342, kBtrfs = 0x9123683E;
    return type == kTmpfs || type == kExt || type == kXfs || type == kBtrfs;
}

bool KeepsFilesInMemoryOnly(unsigned long type)
{
    constexpr unsigned long kTmpfs = 0x01021994, kRamfs = 0x858458F6;
    return type == kTmpfs || type == kRamfs;
}

// Disk and memory file systems of this machine; a folder that takes unnamed
// files is local too, whatever its type.
bool IsLocal(unsigned long type)
{
    constexpr unsigned long kF2fs = 0xF2F52010;
    return CloseCannotFail(type) || KeepsFilesInMemoryOnly(type) || type == kF2fs;
}

// A clean-up holds a folder exclusively only while it looks through it, so
// a writer that finds one at work waits for it, though not for ever: a
// stopped process's lock would otherwise stop it too.
bool LockWithin(int fd, int operation)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK)
            return false;
        usleep(1000);
    }
    return false;
}

std::mutex g_heldLock;
// Each folder this process writes into, with the descriptor that holds it,
// or -1 where it could not.
std::map<std::string, int, std::less<>> g_held;

std::mutex g_foldersLock;
std::map<std::string, posix::FolderFacts, std::less<>> g_folders;

// linkat() names a file by its descriptor where the kernel lets the file's
// opener do so (Linux 6.10 and later); older ones need the path /proc gives it.
std::atomic<bool> g_linkByDescriptor{true};

int LinkUnnamed(int fd, const std::string& name)
{
    if (g_linkByDescriptor) {
        if (linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != ENOENT && errno != EPERM)
            return -1;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const int result = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    if (result == 0)
        g_linkByDescriptor = false;
    return result;
}

} // namespace

void AllowUnnamedFiles(bool allowed)
{
    g_unnamedAllowed = allowed;
}

namespace posix {

std::string_view FolderOfTarget(std::string_view target)
{
    const std::size_t slash = target.find_last_of('/');
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? "/" : target.substr(0, slash);
}

// The leading dot keeps the name out of file lists meanwhile. The pid and
// counter make it unique among this machine's writers (O_EXCL settles the
// rest), so the target's name is cut short where the whole would pass the
// file system's limit on one name (never inside a UTF-8 character).
std::string TempPathFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    char pid[16];
    char count[16];
    const std::string_view pidText(pid, static_cast<std::size_t>(std::to_chars(pid, std::end(pid), OurProcessId()).ptr - pid));
    const std::string_view countText(count, static_cast<std::size_t>(std::to_chars(count, std::end(count), counter++).ptr - count));
    const std::size_t tailSize = kMarker.size() + pidText.size() + 1 + countText.size();

    const std::size_t nameStart = target.find_last_of('/') + 1; // 0 without a slash
    std::string_view name = std::string_view(target).substr(nameStart);
    std::size_t keep = NAME_MAX - 1 - tailSize;
    if (name.size() > keep) {
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
        name = name.substr(0, keep);
    }
    std::string temp;
    temp.reserve(nameStart + 1 + name.size() + tailSize);
    temp.append(target, 0, nameStart).append(1, '.').append(name).append(kMarker);
    temp.append(pidText).append(1, '-').append(countText);
    return temp;
}

bool HoldFolder(std::string_view folderView, bool takesUnnamed)
{
    const std::lock_guard<std::mutex> guard(g_heldLock);
    if (const auto known = g_held.find(folderView); known != g_held.end())
        return known->second >= 0;
    // Past so many folders, a long-lived program's later ones go without,
    // their files each held, rather than keep a descriptor open for every one.
    if (g_held.size() >= kMostFoldersHeld)
        return false;
    std::string folder(folderView);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct statfs system {};
    if (fd >= 0 && fstatfs(fd, &system) == 0 && (takesUnnamed || IsLocal(static_cast<unsigned long>(system.f_type)))) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            RemoveLeftovers(folder);
        if (!LockWithin(fd, LOCK_SH)) {
            close(fd);
            fd = -1;
        }
    } else if (fd >= 0) {
        // Nobody cleans up elsewhere, so there is nothing to hold off.
        close(fd);
        fd = -1;
    }
    g_held.emplace(std::move(folder), fd);
    return fd >= 0;
}

int OpenTemporary(std::string_view folder, const std::string& target, std::string& temp)
{
    const bool folderHeld = HoldFolder(folder, false);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = TempPathFor(target);
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        if (folderHeld)
            return fd;
        // Unheld for an instant, the file may have gone to a clean-up meanwhile,
        // or be in its hands now: a name no one can take from us is made anew.
        // Where there are no locks, there is no clean-up either.
        struct stat info {};
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 ? errno != EWOULDBLOCK : fstat(fd, &info) == 0 && info.st_nlink > 0)
            return fd;
        const int error = errno;
        unlink(temp.c_str());
        close(fd);
        errno = error;
    }
    errno = EEXIST;
    return -1;
}

bool MoveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems without the flag (NFS among them) still refuse a taken name to link().
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (link(from.c_str(), to.c_str()) != 0)
        return false;
    unlink(from.c_str());
    return true;
}

// The file is named through /proc on older kernels, so without /proc it is
// as unsupported as on a file system that cannot make one.
int OpenUnnamed(std::string_view folder)
{
#ifdef O_TMPFILE
    static const bool canName = access("/proc/self/fd", X_OK) == 0;
    if (g_unnamedAllowed && canName)
        return open(std::string(folder).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    errno = EOPNOTSUPP;
    return -1;
}

bool NoUnnamedFilesHere(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

FolderFacts LearnFolder(std::string_view folder, int fd, bool unnamed)
{
    {
        const std::lock_guard<std::mutex> guard(g_foldersLock);
        if (const auto known = g_folders.find(folder); known != g_folders.end())
            return known->second;
    }
    FolderFacts facts;
    struct stat file {};
    struct statfs system {};
    if (fstat(fd, &file) != 0 || fstatfs(fd, &system) != 0)
        return facts; // cautious, and asked again next time
    facts.newOwner = file.st_uid;
    facts.newGroup = file.st_gid;
    facts.newMode = file.st_mode & 07777;
    const auto type = static_cast<unsigned long>(system.f_type);
    facts.closeMayFail = !CloseCannotFail(type);
    facts.writesBackLater = !KeepsFilesInMemoryOnly(type);
    HoldFolder(folder, unnamed);
    const std::lock_guard<std::mutex> guard(g_foldersLock);
    return g_folders.try_emplace(std::string(folder), facts).first->second;
}

// linkat() cannot replace a name, so a target that turned up since the open
// is replaced through a temporary name and rename(): only a kill between
// those two calls leaves a file behind, the complete new contents under the
// temporary name.
bool NameUnnamed(int fd, const std::string& target, bool replace, bool writesBackLater)
{
    if (LinkUnnamed(fd, target) == 0)
        return true;
    if (errno != EEXIST || !replace)
        return false;
    // Held while it has a temporary name, so no clean-up takes it meanwhile;
    // nobody else can hold a file that had no name.
    (void)flock(fd, LOCK_EX | LOCK_NB);
    // ext4 starts writing out a file renamed over another inside rename(),
    // which then takes milliseconds; started here, before the temporary name
    // exists, it leaves rename() quick and the window for a stray file short.
    if (writesBackLater)
        sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = TempPathFor(target);
        if (LinkUnnamed(fd, temp) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (rename(temp.c_str(), target.c_str()) == 0)
            return true;
        const int error = errno;
        unlink(temp.c_str());
        errno = error;
        return false;
    }
    errno = EEXIST;
    return false;
}

} // namespace posix
} // namespace platform
