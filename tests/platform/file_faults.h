#pragma once

// Failures planted in the file layer. A program linked with the
// quillmarsh_file_faults library has the calls a platform::File makes on an
// open handle (platform/posix/descriptor_calls.h, platform/windows/handle_calls.h)
// replaced by versions that fail as planted here and otherwise call the
// system. One fault at a time, for the whole process.
//
// A child process built so (the converter's test build) takes its fault from
// the environment (PlantInChildren).

#include <cstddef>
#include <string>

namespace file_faults {

enum class Call {
    Read,
    Write,
    // A reading handle's close; for a replacing handle, the close that tells
    // whether the file system took its contents, before the file is named.
    Close,
};

struct Fault {
    Call call = Call::Read;
    int error = 0;     // what the call fails with: errno on POSIX, a system error code on Windows
    int nth = 1;       // the n-th matching call from the planting on fails; the calls after it pass...
    bool lasting = false; // ...unless the failure lasts: then they all fail, as on a bad disk
    // Reads and writes: the n-th call first moves up to this many bytes, as a
    // short read or write of its own, and the next call on the same handle fails.
    std::size_t bytesFirst = 0;
    // Matching calls are those on handles whose file's path, as the system
    // names it, contains this; every handle when empty. A replacing handle's
    // file is its temporary one, in the target's folder.
    std::string pathPart;
};

// Plants `fault`, replacing any fault planted before.
void Plant(const Fault& fault);
// No fault from now on.
void Clear();
// Whether the planted fault has made a call fail.
bool Fired();

// Plants `fault` in the processes started from now on, not in this one.
void PlantInChildren(const Fault& fault);
void ClearInChildren();

// Errors worth planting, in the system's own numbers: a device error
// (EIO, ERROR_CRC), a full disk (ENOSPC, ERROR_DISK_FULL) and a share that
// went away (EDQUOT, ERROR_NETNAME_DELETED; what a network file system
// reports on closing).
extern const int kDeviceError;
extern const int kDiskFull;
extern const int kQuotaOrShareGone;

// The system's words for `error`, as platform::File::FailureReason() gives them.
std::string SystemWords(int error);

// Plants a fault for one scope; none is left behind.
class Planted {
public:
    explicit Planted(const Fault& fault) { Plant(fault); }
    ~Planted() { Clear(); }
    Planted(const Planted&) = delete;
    Planted& operator=(const Planted&) = delete;
};

} // namespace file_faults
