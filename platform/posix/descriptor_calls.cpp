// Nothing else belongs in this file: a test build leaves it out (see descriptor_calls.h).

#include "platform/posix/descriptor_calls.h"

#include <unistd.h>

namespace platform::posix {

ssize_t ReadDescriptor(int fd, void* into, std::size_t size)
{
    return read(fd, into, size);
}

ssize_t WriteDescriptor(int fd, const void* bytes, std::size_t size)
{
    return write(fd, bytes, size);
}

int CloseDescriptor(int fd)
{
    return close(fd);
}

bool ContentsStored(int fd, bool closeMayFail)
{
    if (!closeMayFail)
        return true;
    const int spare = dup(fd);
    return spare >= 0 && close(spare) == 0;
}

} // namespace platform::posix
