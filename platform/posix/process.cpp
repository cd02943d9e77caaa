#include "platform/process.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace platform {
namespace {

std::optional<int> ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return -1;
}

// True once `pid` has ended (and is reaped), false while it runs. `exitCode`
// gets what waitpid told, if anything.
bool Reaped(pid_t pid, std::optional<int>* exitCode = nullptr)
{
    for (;;) {
        int status = 0;
        const pid_t result = waitpid(pid, &status, WNOHANG);
        if (result == 0)
            return false;
        if (result == pid) {
            if (exitCode)
                *exitCode = ExitCodeOf(status);
            return true;
        }
        // ECHILD: reaped already, e.g. with SIGCHLD ignored; it has ended either way.
        if (errno != EINTR)
            return true;
    }
}

// An output file, opened here rather than in the child so that a failure is
// told apart from the program's own. Closed on exec; the child gets a copy.
class OutputFile {
public:
    explicit OutputFile(const std::string& path)
        : m_fd(path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
    {
    }
    ~OutputFile()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

StartError OutputError(const std::string& path, int error)
{
    return {StartFailure::Other, "cannot create " + path + ": " + std::strerror(error)};
}

// The interpreter named on a script's "#!" line; empty when there is none.
std::string InterpreterOf(const std::string& program)
{
    char head[256] = {};
    const int fd = open(program.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t got = read(fd, head, sizeof head - 1);
    close(fd);
    if (got < 2 || head[0] != '#' || head[1] != '!')
        return {};
    const char* start = head + 2;
    while (*start == ' ' || *start == '\t')
        ++start;
    return std::string(start, std::strcspn(start, " \t\r\n"));
}

// What an exec error means for `program`. The kernel says ENOENT both for a
// missing file and for a script (or binary) whose interpreter is missing, and
// EACCES both for a folder and for a file without permission to run it.
StartError Explain(int error, const std::string& program)
{
    struct stat info {};
    // A bare name was looked up on PATH: what lies in our folder says nothing.
    const bool found = program.find('/') != std::string::npos && stat(program.c_str(), &info) == 0;
    switch (error) {
    case ENOENT:
        if (found && S_ISREG(info.st_mode))
            return {StartFailure::InterpreterMissing, InterpreterOf(program)};
        return {StartFailure::NoSuchFile, {}};
    case ENOTDIR:
        return {StartFailure::NoSuchFile, {}};
    case EACCES:
    case EPERM:
    case ENOEXEC:
    case EISDIR:
        if (found && S_ISDIR(info.st_mode))
            return {StartFailure::Folder, {}};
        return {StartFailure::NotAProgram, {}};
    default:
        return {StartFailure::Other, std::strerror(error)};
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
    const std::vector<std::string>& nativeArguments, const ChildOutput& output, StartError* whyNot, ChildPriority)
{
    if (nativeArguments.empty() || nativeArguments.front().empty())
        return Fail(whyNot, {StartFailure::NoSuchFile, {}});
    std::vector<char*> argv;
    argv.reserve(nativeArguments.size() + 1);
    for (const std::string& argument : nativeArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const OutputFile standardOutput(output.standardOutput);
    if (!output.standardOutput.empty() && standardOutput.fd() < 0)
        return Fail(whyNot, OutputError(output.standardOutput, errno));
    const bool shared = output.standardError == output.standardOutput;
    const OutputFile standardError(shared ? std::string() : output.standardError);
    if (!shared && !output.standardError.empty() && standardError.fd() < 0)
        return Fail(whyNot, OutputError(output.standardError, errno));

    // Our own descriptors, signal mask and ignored signals are no business of the child's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (standardOutput.fd() >= 0)
        posix_spawn_file_actions_adddup2(&actions, standardOutput.fd(), 1);
    if (standardError.fd() >= 0)
        posix_spawn_file_actions_adddup2(&actions, standardError.fd(), 2);
    else if (shared && standardOutput.fd() >= 0)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawnp acts as posix_spawn for a path with a slash. glibc (2.24
    // on) runs the child in a vfork-like clone and returns a failed exec's
    // error here, so a program that did not start never looks as if it ended.
    const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return Fail(whyNot, Explain(error, nativeArguments.front()));
    return ChildProcess(pid);
}

bool ChildProcess::WaitFor(int milliseconds)
{
    using namespace std::chrono;
    if (m_process < 0)
        return true;
    const pid_t pid = static_cast<pid_t>(m_process);
    if (milliseconds < 0) {
        int status = 0;
        pid_t result;
        while ((result = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (result == pid)
            m_exitCode = ExitCodeOf(status);
        m_process = -1;
        return true;
    }
    // Polling keeps this to plain waitpid; callers wait in slices of tens of milliseconds.
    const steady_clock::time_point deadline = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (Reaped(pid, &m_exitCode)) {
            m_process = -1;
            return true;
        }
        const steady_clock::time_point now = steady_clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(deadline - now, 5ms));
    }
}

void ChildProcess::Release()
{
    const pid_t pid = static_cast<pid_t>(std::exchange(m_process, -1));
    if (pid < 0 || Reaped(pid))
        return;
    // Still running: it may run on, as a Windows child outlives its handle, but must not linger as a zombie.
    try {
        std::thread([pid] {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread to spare: it stays a zombie until we exit.
    }
}

} // namespace platform
