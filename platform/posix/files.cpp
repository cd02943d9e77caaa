#include "platform/files.h"

#include "platform/drives.h"

#include "platform/posix/files_posix.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

std::optional<std::string> NativeOf(std::string_view path)
{
    return Drives().ToNative(path);
}

std::atomic<bool> g_unnamedAllowed{true};

// A name in the target's own folder, so that the final rename stays on one
// file system; the leading dot keeps it out of file lists meanwhile. The pid
// and counter make it unique, so the target's name is cut short where the
// whole would pass the file system's limit on one name (never inside a
// UTF-8 character).
std::string TempPathFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = target.find_last_of('/');
    const std::string suffix = "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    std::string name = target.substr(slash + 1);
    std::size_t keep = NAME_MAX - 1 - suffix.size();
    if (name.size() > keep) {
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
        name.resize(keep);
    }
    return target.substr(0, slash + 1) + "." + name + suffix;
}

std::string FolderOfTarget(const std::string& target)
{
    const std::size_t slash = target.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : target.substr(0, slash);
}

// Past a file-size limit (ulimit -f) a write is to fail with EFBIG and be
// reported like any failed write, rather than end the program by default.
// Children started later get the default back (see process.cpp).
void IgnoreFileSizeSignal()
{
    static const bool ignored = [] {
        struct sigaction current {};
        return sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL
            && signal(SIGXFSZ, SIG_IGN) != SIG_ERR;
    }();
    (void)ignored;
}

// A file with no name yet in `folder`, so that nothing is left behind when the
// program is killed while writing; -1 with errno set otherwise. It is named
// through /proc, so without /proc it is as unsupported as on a file system
// that cannot make one.
int OpenUnnamed(const std::string& folder)
{
#ifdef O_TMPFILE
    static const bool canName = access("/proc/self/fd", X_OK) == 0;
    if (g_unnamedAllowed && canName)
        return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
#endif
    errno = EOPNOTSUPP;
    return -1;
}

// The process id in a name TempPathFor made: ".NAME.PID-N.tmp".
std::optional<pid_t> PidOfTemporaryName(std::string_view name)
{
    constexpr std::string_view kEnd = ".tmp";
    if (!name.starts_with('.') || !name.ends_with(kEnd))
        return std::nullopt;
    name.remove_suffix(kEnd.size());
    const std::size_t dot = name.rfind('.');
    if (dot == 0 || dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view tail = name.substr(dot + 1);
    const std::size_t dash = tail.find('-');
    const auto digits = [](std::string_view text, std::size_t most) {
        return !text.empty() && text.size() <= most && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !digits(tail.substr(0, dash), 9) || !digits(tail.substr(dash + 1), 10))
        return std::nullopt;
    return static_cast<pid_t>(std::stoi(std::string(tail.substr(0, dash))));
}

// A kill between naming a finished file and moving it over its target (see
// NameUnnamed) leaves it under its temporary name. The first replacing write
// of a run into a folder removes such files of processes that have ended.
// Only folders that take unnamed files come here: local file systems, whose
// processes are this machine's.
void RemoveLeftovers(const std::string& folder)
{
    static std::mutex lock;
    static std::set<std::string> done;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (!done.insert(folder).second)
            return;
    }
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::optional<pid_t> pid = PidOfTemporaryName(entry->d_name);
        if (pid && *pid > 0 && *pid != getpid() && kill(*pid, 0) != 0 && errno == ESRCH)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// What open(O_TMPFILE) fails with where the kernel or the file system has no unnamed files.
bool NoUnnamedFilesHere(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

// Gives the unnamed file behind `fd` the target's name. linkat() cannot
// replace a name, so an existing target is replaced through a temporary name
// and rename(): only a kill between those two calls leaves a file behind, the
// complete new contents under the temporary name. A target known to exist
// goes that way at once. False with errno set.
bool NameUnnamed(int fd, const std::string& target, bool targetExists)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (!targetExists) {
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    // ext4 starts writing out a file renamed over another inside rename(),
    // which then takes milliseconds; started here, before the temporary name
    // exists, it leaves rename() quick and the window for a stray file short.
    sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = TempPathFor(target);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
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

} // namespace

PathState PathState::Of(std::string_view path)
{
    PathState state;
    std::optional<std::string> native = NativeOf(path);
    if (!native)
        return state;
    state.m_native = std::move(*native);
    struct stat info {};
    if (stat(state.m_native.c_str(), &info) != 0) {
        state.m_kind = Kind::Nothing;
        return state;
    }
    state.m_kind = S_ISREG(info.st_mode) ? Kind::PlainFile : S_ISDIR(info.st_mode) ? Kind::Folder : Kind::Other;
    state.m_mode = info.st_mode;
    state.m_owner = info.st_uid;
    state.m_group = info.st_gid;
    state.m_device = info.st_dev;
    state.m_index = info.st_ino;
    return state;
}

File File::OpenForReading(std::string_view path)
{
    File file;
    const std::optional<std::string> native = NativeOf(path);
    if (!native) {
        file.m_error = ENOENT;
        return file;
    }
    // Non-blocking so that a pipe or device cannot hang the open; it is refused below.
    const int fd = open(native->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        file.m_error = errno;
        return file;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        file.m_error = S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
        close(fd);
        return file;
    }
    file.m_handle = fd;
    file.m_device = info.st_dev;
    file.m_index = info.st_ino;
    return file;
}

File File::OpenForReplacing(const PathState& target)
{
    File file;
    const std::string& native = target.m_native;
    if (target.m_kind == PathState::Kind::NoNativeForm || native.empty() || native.back() == '/') {
        file.m_error = target.m_kind == PathState::Kind::NoNativeForm ? ENOENT : EISDIR;
        return file;
    }

    const bool exists = target.m_kind != PathState::Kind::Nothing;
    if (exists && (target.m_kind != PathState::Kind::PlainFile || (target.m_mode & kAnyWrite) == 0)) {
        file.m_error = target.m_kind == PathState::Kind::Folder ? EISDIR
            : target.m_kind == PathState::Kind::PlainFile      ? EACCES
                                                               : ENODEV;
        return file;
    }

    IgnoreFileSizeSignal();
    std::string temp;
    const std::string folder = FolderOfTarget(native);
    int fd = OpenUnnamed(folder);
    if (fd < 0 && !NoUnnamedFilesHere(errno)) {
        file.m_error = errno;
        return file;
    }
    if (fd >= 0)
        RemoveLeftovers(folder);
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempPathFor(native);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            file.m_error = errno;
            return file;
        }
    }
    if (fd < 0) {
        file.m_error = EEXIST;
        return file;
    }
    // A replaced file keeps its owner and group as far as we may give them
    // (root may; others only a group of their own), then its permissions,
    // which a change of owner would clear in part. A new one gets the umask's.
    if (exists) {
        if (fchown(fd, target.m_owner, target.m_group) != 0)
            (void)!fchown(fd, static_cast<uid_t>(-1), target.m_group);
        fchmod(fd, target.m_mode & 07777);
    }

    file.m_handle = fd;
    file.m_tempPath = std::move(temp);
    file.m_targetPath = native;
    file.m_targetExisted = exists;
    return file;
}

std::optional<std::size_t> File::ReadOnce(std::span<std::uint8_t> into)
{
    for (;;) {
        const ssize_t got = read(Fd(m_handle), into.data(), into.size());
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR) {
            m_error = errno;
            return std::nullopt;
        }
    }
}

bool File::Write(std::span<const std::uint8_t> bytes)
{
    if (!IsOpen())
        return false;
    std::size_t total = 0;
    while (total < bytes.size()) {
        const ssize_t put = write(Fd(m_handle), bytes.data() + total, bytes.size() - total);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            m_writeFailed = true;
            return false;
        }
        total += static_cast<std::size_t>(put);
    }
    return true;
}

bool File::Close()
{
    if (!IsOpen())
        return true;
    const int fd = Fd(std::exchange(m_handle, kNoHandle));
    const std::string target = std::exchange(m_targetPath, {});
    const std::string temp = std::exchange(m_tempPath, {});
    if (target.empty() || !temp.empty()) {
        const bool closed = close(fd) == 0;
        if (!closed)
            m_error = errno;
        if (target.empty())
            return closed;
        if (!closed || m_writeFailed || rename(temp.c_str(), target.c_str()) != 0) {
            if (closed && !m_writeFailed)
                m_error = errno;
            unlink(temp.c_str());
            return false;
        }
        return true;
    }

    // An unnamed file: closing a duplicate reports what the file system could
    // not store, as closing the last descriptor would, while ours keeps the
    // file alive until it has its name.
    bool published = !m_writeFailed;
    if (published) {
        const int spare = dup(fd);
        published = spare >= 0 && close(spare) == 0 && NameUnnamed(fd, target, m_targetExisted);
        if (!published)
            m_error = errno;
    }
    close(fd);
    return published;
}

bool File::IsFile(const PathState& state) const
{
    if (!IsOpen() || state.m_kind != PathState::Kind::PlainFile)
        return false;
    // A reading handle's open found which file it reads.
    if (m_targetPath.empty())
        return state.m_device == m_device && state.m_index == m_index;
    struct stat mine {};
    return fstat(Fd(m_handle), &mine) == 0 && state.m_device == mine.st_dev && state.m_index == mine.st_ino;
}

std::optional<std::uint64_t> File::Size() const
{
    struct stat info {};
    if (!IsOpen() || fstat(Fd(m_handle), &info) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::string File::FailureReason() const
{
    return m_error == 0 ? std::string() : std::string(std::strerror(m_error));
}

void File::Abandon()
{
    if (m_targetPath.empty())
        return;
    // An unnamed file goes with its descriptor.
    if (IsOpen())
        close(Fd(std::exchange(m_handle, kNoHandle)));
    if (!m_tempPath.empty())
        unlink(m_tempPath.c_str());
    m_tempPath.clear();
    m_targetPath.clear();
}

bool FileExists(std::string_view path)
{
    const std::optional<std::string> native = NativeOf(path);
    struct stat info {};
    return native && stat(native->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DeleteFile(std::string_view path)
{
    // "name\" names a folder to Windows, though the native form drops the separator.
    if (path.empty() || path.back() == '\\' || path.back() == '/')
        return false;
    const std::optional<std::string> native = NativeOf(path);
    struct stat info {};
    if (!native || stat(native->c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & kAnyWrite) == 0)
        return false;
    return unlink(native->c_str()) == 0;
}

void AllowUnnamedFiles(bool allowed)
{
    g_unnamedAllowed = allowed;
}

} // namespace platform
