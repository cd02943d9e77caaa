#include "platform/files.h"

#include "platform/drives.h"

#include <atomic>
#include <cerrno>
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

// A name in the target's own folder, so that the final rename stays on one
// file system; the leading dot keeps it out of file lists meanwhile.
std::string TempPathFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.find_last_of('/');
    const std::string folder = target.substr(0, slash + 1);
    const std::string name = target.substr(slash + 1);
    return folder + "." + name + "." + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

} // namespace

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
    return file;
}

File File::OpenForReplacing(std::string_view path)
{
    File file;
    const std::optional<std::string> native = NativeOf(path);
    if (!native || native->back() == '/') {
        file.m_error = native ? EISDIR : ENOENT;
        return file;
    }

    mode_t mode = 0666;
    struct stat existing {};
    const bool exists = stat(native->c_str(), &existing) == 0;
    if (exists) {
        if (!S_ISREG(existing.st_mode) || (existing.st_mode & kAnyWrite) == 0) {
            file.m_error = S_ISDIR(existing.st_mode) ? EISDIR : S_ISREG(existing.st_mode) ? EACCES : ENODEV;
            return file;
        }
        mode = existing.st_mode & 07777;
    }

    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempPathFor(*native);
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
    // A replaced file keeps its permissions; a new one gets the umask's.
    if (exists)
        fchmod(fd, mode);

    file.m_handle = fd;
    file.m_tempPath = std::move(temp);
    file.m_targetPath = *native;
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
    const bool closed = close(Fd(std::exchange(m_handle, kNoHandle))) == 0;
    if (!closed)
        m_error = errno;
    if (m_tempPath.empty())
        return closed;

    const std::string temp = std::exchange(m_tempPath, {});
    if (!closed || m_writeFailed || rename(temp.c_str(), m_targetPath.c_str()) != 0) {
        if (closed && !m_writeFailed)
            m_error = errno;
        unlink(temp.c_str());
        return false;
    }
    return true;
}

bool File::IsFile(std::string_view path) const
{
    const std::optional<std::string> native = NativeOf(path);
    struct stat mine {}, theirs {};
    return IsOpen() && native && fstat(Fd(m_handle), &mine) == 0 && stat(native->c_str(), &theirs) == 0
        && mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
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
    if (m_tempPath.empty())
        return;
    if (IsOpen())
        close(Fd(std::exchange(m_handle, kNoHandle)));
    unlink(m_tempPath.c_str());
    m_tempPath.clear();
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

} // namespace platform
