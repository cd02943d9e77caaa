#pragma once

// The calls a File makes on a descriptor it holds open, apart from the rest of
// files.cpp so that a test build can link versions that fail on demand
// (tests/platform/file_faults.h) in place of descriptor_calls.cpp. The program
// itself links these: the system's own calls, with no test branch and no
// indirection. Each behaves as the system call it names, errno included.

#include <cstddef>
#include <sys/types.h>

namespace platform::posix {

ssize_t ReadDescriptor(int fd, void* into, std::size_t size);
ssize_t WriteDescriptor(int fd, const void* bytes, std::size_t size);
// close() of a reading handle's descriptor.
int CloseDescriptor(int fd);

// Whether the file system took what was written through a replacing handle,
// as far as closing tells, before the file gets its name: where it may report
// a failure only on close (`closeMayFail`), a duplicate of `fd` is closed and
// `fd` stays open; elsewhere true at once. False with errno set.
bool ContentsStored(int fd, bool closeMayFail);

} // namespace platform::posix
