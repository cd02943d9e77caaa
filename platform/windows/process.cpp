#include "platform/process.h"

#include "platform/windows/win32.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace platform {
namespace {

using win32::FromHandle;
using win32::SystemText;
using win32::ToHandle;

// The longest command line CreateProcess takes, its terminating zero included.
constexpr std::size_t kMaxCommandLine = 32767;

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// An inheritable handle on a new, empty output file.
OwnedHandle CreateOutput(const std::string& path)
{
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return OwnedHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// An inheritable copy of one of our own standard handles; none when we have none.
OwnedHandle ShareStandard(DWORD which)
{
    HANDLE ours = GetStdHandle(which);
    HANDLE copy = nullptr;
    if (ours == nullptr || ours == INVALID_HANDLE_VALUE
        || !DuplicateHandle(GetCurrentProcess(), ours, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS))
        return nullptr;
    return OwnedHandle(copy);
}

// The standard handles of a child whose output goes to files.
struct Streams {
    OwnedHandle input, output, error;
};

std::optional<Streams> StreamsFor(const ChildOutput& output)
{
    Streams streams;
    streams.input = ShareStandard(STD_INPUT_HANDLE);
    if (output.standardOutput.empty())
        streams.output = ShareStandard(STD_OUTPUT_HANDLE);
    else if (!(streams.output = CreateOutput(output.standardOutput)))
        return std::nullopt;
    if (output.standardError.empty())
        streams.error = ShareStandard(STD_ERROR_HANDLE);
    else if (output.standardError != output.standardOutput && !(streams.error = CreateOutput(output.standardError)))
        return std::nullopt;
    return streams;
}

// Starts the child; with `streams`, it inherits those handles and no others.
bool Create(std::string& commandLine, Streams* streams, DWORD priority, PROCESS_INFORMATION& started)
{
    STARTUPINFOEXA startup{};
    startup.StartupInfo.cb = sizeof(STARTUPINFOA);
    if (!streams) {
        // Nothing of ours is inherited: a child that outlives us holds none of our files open.
        return CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, priority | CREATE_SUSPENDED, nullptr,
            nullptr, &startup.StartupInfo, &started);
    }

    HANDLE error = streams->error ? streams->error.get() : streams->output.get();
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = streams->input.get();
    startup.StartupInfo.hStdOutput = streams->output.get();
    startup.StartupInfo.hStdError = error;
    // Inheriting is all or nothing unless a handle list narrows it to these;
    // the output handle is never null here, so the list is never empty.
    std::vector<HANDLE> inherited;
    for (HANDLE handle : {streams->input.get(), streams->output.get(), error}) {
        if (handle && std::find(inherited.begin(), inherited.end(), handle) == inherited.end())
            inherited.push_back(handle);
    }
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> storage(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size))
        return false;
    bool created = false;
    if (UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
            inherited.size() * sizeof(HANDLE), nullptr, nullptr)) {
        startup.StartupInfo.cb = sizeof(STARTUPINFOEXA);
        startup.lpAttributeList = attributes;
        created = CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
            priority | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo, &started);
    }
    const DWORD failure = GetLastError(); // the caller explains a failure by it
    DeleteProcThreadAttributeList(attributes);
    SetLastError(failure);
    return created;
}

// What CreateProcess's error means for `program`; a folder is refused as
// access denied, or as not found when the system looked for "NAME.exe".
StartError Explain(DWORD error, const std::string& program)
{
    const DWORD attributes = GetFileAttributesA(program.c_str());
    const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return {folder ? StartFailure::Folder : StartFailure::NoSuchFile, {}};
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_BAD_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_INVALID_EXE_SIGNATURE:
    case ERROR_EXE_MARKED_INVALID:
    case ERROR_DIRECTORY:
        return {folder ? StartFailure::Folder : StartFailure::NotAProgram, {}};
    default:
        return {StartFailure::Other, SystemText(error)};
    }
}

std::nullopt_t Fail(StartError* whyNot, StartError error)
{
    if (whyNot)
        *whyNot = std::move(error);
    return std::nullopt;
}

} // namespace

std::optional<ChildProcess> ChildProcess::Start(
    const std::vector<std::string>& nativeArguments, const ChildOutput& output, StartError* whyNot,
    ChildPriority priority)
{
    // No Windows file name holds a quote, so a program with one is no file either.
    std::string commandLine = JoinCommandLine(nativeArguments);
    if (commandLine.empty())
        return Fail(whyNot, {StartFailure::NoSuchFile, {}});
    if (commandLine.size() >= kMaxCommandLine)
        return Fail(whyNot, {StartFailure::Other, "the command line is too long"});

    std::optional<Streams> streams;
    if (!output.standardOutput.empty() || !output.standardError.empty()) {
        streams = StreamsFor(output);
        if (!streams)
            return Fail(whyNot, {StartFailure::Other, "cannot create an output file: " + SystemText(GetLastError())});
    }
    PROCESS_INFORMATION started{};
    const DWORD priorityClass = priority == ChildPriority::High ? HIGH_PRIORITY_CLASS : GetPriorityClass(GetCurrentProcess());
    if (!Create(commandLine, streams ? &*streams : nullptr, priorityClass, started))
        return Fail(whyNot, Explain(GetLastError(), nativeArguments.front()));
    // The child starts suspended: wine ignores the class given at creation, so
    // it is set again before the child's first instruction runs.
    SetPriorityClass(started.hProcess, priorityClass);
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    return ChildProcess(FromHandle(started.hProcess));
}

bool ChildProcess::WaitFor(int milliseconds)
{
    if (m_process == -1)
        return true;
    HANDLE process = ToHandle(m_process);
    const DWORD timeout = milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds);
    if (WaitForSingleObject(process, timeout) != WAIT_OBJECT_0)
        return false;
    DWORD code = 0;
    if (GetExitCodeProcess(process, &code))
        m_exitCode = static_cast<int>(code);
    Release();
    return true;
}

void ChildProcess::Release()
{
    // Windows keeps no zombie: closing our handle is all that a running child needs.
    if (m_process != -1)
        CloseHandle(ToHandle(std::exchange(m_process, -1)));
}

} // namespace platform
