// The handle calls of platform/windows/handle_calls.h, failing as planted (file_faults.h).

#include "platform/windows/handle_calls.h"
#include "tests/platform/file_fault_calls.h"

#include <algorithm>

namespace file_faults {

// These are held as int, the type SystemWords takes, and cast back to DWORD where Windows wants
// one.
const int kDeviceError = ERROR_CRC;
const int kDiskFull = ERROR_DISK_FULL;
const int kQuotaOrShareGone = ERROR_NETNAME_DELETED;

std::string SystemWords(int error)
{
    return platform::win32::SystemText(static_cast<DWORD>(error));
}

// A null value removes the variable; an empty string is handed on as a value.
void SetEnvironmentValue(const char* name, const std::string* value)
{
    // Children inherit the process's environment block, which this sets.
    SetEnvironmentVariableA(name, value ? value->c_str() : nullptr);
}

} // namespace file_faults

namespace platform::win32 {
namespace {

// The path Windows knows the handle's file by ("\\?\C:\...").
std::string PathOf(HANDLE handle)
{
    // When the buffer is too small the call returns the size it needs, not 0, so the length is
    // checked against both ends. Either failure gives an empty path.
    char path[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleA(handle, path, sizeof path, FILE_NAME_NORMALIZED);
    return length > 0 && length < sizeof path ? std::string(path, length) : std::string();
}

// The path is passed as a function, so it is looked up only if file_faults calls for it.
file_faults::Verdict Consult(file_faults::Call call, HANDLE handle)
{
    return file_faults::Consult(call, FromHandle(handle), [handle] { return PathOf(handle); });
}

// Compared as size_t, so a large limit is not cut down first. The result never exceeds size: a
// limit of 3 turns a request for 10 bytes into 3, a larger one leaves it at 10.
DWORD Limited(DWORD size, const file_faults::Verdict& verdict)
{
    return static_cast<DWORD>(std::min<std::size_t>(size, verdict.limit));
}

} // namespace

// A planted failure reads nothing and leaves its error for GetLastError, as a failed ReadFile
// would. Otherwise the real call runs, perhaps for fewer bytes, and succeeds with a short count.
BOOL ReadFileHandle(HANDLE handle, void* into, DWORD size, DWORD* got)
{
    const file_faults::Verdict verdict = Consult(file_faults::Call::Read, handle);
    if (verdict.fail) {
        *got = 0;
        SetLastError(static_cast<DWORD>(verdict.error));
        return FALSE;
    }
    return ReadFile(handle, into, Limited(size, verdict), got, nullptr);
}

BOOL WriteFileHandle(HANDLE handle, const void* bytes, DWORD size, DWORD* put)
{
    const file_faults::Verdict verdict = Consult(file_faults::Call::Write, handle);
    if (verdict.fail) {
        *put = 0;
        SetLastError(static_cast<DWORD>(verdict.error));
        return FALSE;
    }
    return WriteFile(handle, bytes, Limited(size, verdict), put, nullptr);
}

BOOL CloseFileHandle(HANDLE handle)
{
    // Asked before the handle is closed, since PathOf needs it open.
    const file_faults::Verdict verdict = Consult(file_faults::Call::Close, handle);
    // Closed even when a failure is planted, so the handle does not leak. The planted error is set
    // afterwards, because CloseHandle may change the last error.
    const BOOL closed = CloseHandle(handle);
    if (verdict.fail) {
        SetLastError(static_cast<DWORD>(verdict.error));
        return FALSE;
    }
    return closed;
}

} // namespace platform::win32
