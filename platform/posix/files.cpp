#include "platform/files.h"

#include "platform/drives.h"

#include "platform/posix/descriptor_calls.h"
#include "platform/posix/new_files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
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

// A replaced file keeps its owner and group as far as we may give them
// (root may; others only a group of their own), then its permissions, which
// a change of owner would clear in part. What a new file here gets already
// costs no call.
void KeepOwnerAndMode(int fd, uid_t owner, gid_t group, mode_t mode, const posix::FolderFacts& facts)
{
    if ((owner != facts.newOwner || group != facts.newGroup) && fchown(fd, owner, group) != 0)
        (void)!fchown(fd, static_cast<uid_t>(-1), group);
    if ((mode & 07777) != facts.newMode)
        fchmod(fd, mode & 07777);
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

int File::RefusalOf(const PathState& target)
{
    switch (target.m_kind) {
    case PathState::Kind::NoNativeForm:
    case PathState::Kind::Nothing:
        return 0;
    case PathState::Kind::PlainFile:
        return (target.m_mode & kAnyWrite) == 0 ? EACCES : 0;
    case PathState::Kind::Folder:
        return EISDIR;
    case PathState::Kind::Other:
        break;
    }
    return ENODEV;
}

File File::OpenForReplacing(const PathState& target)
{
    File file;
    const std::string& native = target.m_native;
    if (target.m_kind == PathState::Kind::NoNativeForm || native.empty() || native.back() == '/') {
        file.m_error = target.m_kind == PathState::Kind::NoNativeForm ? ENOENT : EISDIR;
        return file;
    }
    if (const int refused = RefusalOf(target)) {
        file.m_error = refused;
        return file;
    }

    IgnoreFileSizeSignal();
    std::string temp;
    const std::string_view folder = posix::FolderOfTarget(native);
    // A new file has no name until it is complete, where the file system can
    // do that, so a kill leaves nothing behind. A replacement needs a name
    // anyway to be renamed over its target, and gets it at once: naming an
    // unnamed file would cost a call more per file.
    const bool exists = target.m_kind != PathState::Kind::Nothing;
    int fd = exists ? -1 : posix::OpenUnnamed(folder);
    if (fd < 0 && !exists && !posix::NoUnnamedFilesHere(errno)) {
        file.m_error = errno;
        return file;
    }
    const bool unnamed = fd >= 0;
    if (!unnamed)
        fd = posix::OpenTemporary(folder, native, temp);
    if (fd < 0) {
        file.m_error = errno;
        return file;
    }
    const posix::FolderFacts facts = posix::LearnFolder(folder, fd, unnamed);
    if (exists)
        KeepOwnerAndMode(fd, target.m_owner, target.m_group, target.m_mode, facts);
    file.m_closeMayFail = facts.closeMayFail;
    file.m_writesBackLater = facts.writesBackLater;

    file.m_handle = fd;
    file.m_tempPath = std::move(temp);
    file.m_targetPath = native;
    file.m_targetExisted = exists;
    return file;
}

File File::OpenUnlooked(std::string_view path)
{
    File file;
    std::optional<std::string> native = NativeOf(path);
    if (!native || native->empty() || native->back() == '/')
        return file;
    IgnoreFileSizeSignal();
    const std::string_view folder = posix::FolderOfTarget(*native);
    const int fd = posix::OpenUnnamed(folder);
    if (fd < 0)
        return file;
    const posix::FolderFacts facts = posix::LearnFolder(folder, fd, true);
    file.m_closeMayFail = facts.closeMayFail;
    file.m_writesBackLater = facts.writesBackLater;
    file.m_handle = fd;
    file.m_targetPath = std::move(*native);
    return file;
}

bool File::NameIfFree()
{
    if (!IsOpen() || m_targetPath.empty() || !m_tempPath.empty())
        return false;
    const int fd = Fd(m_handle);
    const bool named = !m_writeFailed && posix::ContentsStored(fd, m_closeMayFail);
    if (named && posix::NameUnnamed(fd, m_targetPath, false, m_writesBackLater)) {
        close(Fd(std::exchange(m_handle, kNoHandle)));
        m_targetPath.clear();
        return true;
    }
    if (named && errno == EEXIST) {
        m_nameTaken = true;
        return false;
    }
    if (!m_writeFailed)
        m_error = errno;
    Abandon();
    return false;
}

bool File::PutOver(const PathState& target)
{
    m_nameTaken = false;
    if (!IsOpen() || m_targetPath.empty())
        return false;
    if (const int refused = RefusalOf(target)) {
        m_error = refused;
        Abandon();
        return false;
    }
    m_targetExisted = target.m_kind != PathState::Kind::Nothing;
    if (m_targetExisted) {
        const int fd = Fd(m_handle);
        KeepOwnerAndMode(fd, target.m_owner, target.m_group, target.m_mode,
            posix::LearnFolder(posix::FolderOfTarget(m_targetPath), fd, m_tempPath.empty()));
    }
    return true;
}

std::optional<std::size_t> File::ReadOnce(std::span<std::uint8_t> into)
{
    for (;;) {
        const ssize_t got = posix::ReadDescriptor(Fd(m_handle), into.data(), into.size());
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
        const ssize_t put = posix::WriteDescriptor(Fd(m_handle), bytes.data() + total, bytes.size() - total);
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

bool File::Close(Existing existing)
{
    if (!IsOpen())
        return true;
    const int fd = Fd(std::exchange(m_handle, kNoHandle));
    const std::string target = std::exchange(m_targetPath, {});
    const std::string temp = std::exchange(m_tempPath, {});
    if (target.empty()) {
        const bool closed = posix::CloseDescriptor(fd) == 0;
        if (!closed)
            m_error = errno;
        return closed;
    }

    // Where closing may report what the file system could not store, a
    // duplicate is closed first (ContentsStored): ours keeps the file alive,
    // and a temporary file held (see new_files.h), until it has its name.
    const bool replace = existing == Existing::Replace;
    bool published = !m_writeFailed;
    if (published) {
        published = posix::ContentsStored(fd, m_closeMayFail);
        if (published && temp.empty())
            published = posix::NameUnnamed(fd, target, replace, m_writesBackLater);
        else if (published)
            published = replace ? rename(temp.c_str(), target.c_str()) == 0
                                : posix::MoveWithoutReplacing(temp, target);
        if (!published) {
            m_error = errno;
            m_nameTaken = !replace && errno == EEXIST;
        }
    }
    if (!published && !temp.empty())
        unlink(temp.c_str());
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
    // An unnamed file goes with its descriptor; a named one goes while still held.
    if (!m_tempPath.empty())
        unlink(m_tempPath.c_str());
    if (IsOpen())
        close(Fd(std::exchange(m_handle, kNoHandle)));
    m_tempPath.clear();
    m_targetPath.clear();
}

bool FileExists(std::string_view path)
{
    const std::optional<std::string> native = NativeOf(path);
    struct stat info {};
    return native && stat(native->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<FileStamp> StampOf(std::string_view path)
{
    const std::optional<std::string> native = NativeOf(path);
    struct stat info {};
    if (!native || stat(native->c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(info.st_size),
        std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::optional<std::int64_t> FolderStampOf(std::string_view path)
{
    const std::optional<std::string> native = NativeOf(path);
    struct stat info {};
    if (!native || stat(native->c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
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

} // namespace platform
