// The descriptor calls of platform/posix/descriptor_calls.h, failing as planted (file_faults.h).

#include "platform/posix/descriptor_calls.h"
#include "tests/platform/file_fault_calls.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace file_faults {

const int kDeviceError = EIO;
const int kDiskFull = ENOSPC;
const int kQuotaOrShareGone = EDQUOT;

std::string SystemWords(int error)
{
    return std::strerror(error);
}

void SetEnvironmentValue(const char* name, const std::string* value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

} // namespace file_faults

namespace platform::posix {
namespace {

// The path the kernel knows the descriptor's file by: an unnamed new file
// shows as "FOLDER/#INODE (deleted)".
std::string PathOf(int fd)
{
    char path[PATH_MAX];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

file_faults::Verdict Consult(file_faults::Call call, int fd)
{
    return file_faults::Consult(call, fd, [fd] { return PathOf(fd); });
}

} // namespace

ssize_t ReadDescriptor(int fd, void* into, std::size_t size)
{
    const file_faults::Verdict verdict = Consult(file_faults::Call::Read, fd);
    if (verdict.fail) {
        errno = verdict.error;
        return -1;
    }
    return read(fd, into, std::min(size, verdict.limit));
}

ssize_t WriteDescriptor(int fd, const void* bytes, std::size_t size)
{
    const file_faults::Verdict verdict = Consult(file_faults::Call::Write, fd);
    if (verdict.fail) {
        errno = verdict.error;
        return -1;
    }
    return write(fd, bytes, std::min(size, verdict.limit));
}

int CloseDescriptor(int fd)
{
    const file_faults::Verdict verdict = Consult(file_faults::Call::Close, fd);
    // Linux lets go of the descriptor whatever close() reports.
    const int closed = close(fd);
    if (verdict.fail) {
        errno = verdict.error;
        return -1;
    }
    return closed;
}

bool ContentsStored(int fd, bool)
{
    // Checked as where closing may fail, on any file system, so that a
    // planted close failure reaches replacing handles on the test machine's disks too.
    const int spare = dup(fd);
    return spare >= 0 && CloseDescriptor(spare) == 0;
}

} // namespace platform::posix
