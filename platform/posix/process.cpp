#include "platform/process.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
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

void AddOutput(posix_spawn_file_actions_t& actions, const ChildOutput& output)
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC;
    if (!output.standardOutput.empty())
        posix_spawn_file_actions_addopen(&actions, 1, output.standardOutput.c_str(), kFlags, 0666);
    if (output.standardError.empty())
        return;
    if (output.standardError == output.standardOutput)
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, output.standardError.c_str(), kFlags, 0666);
}

} // namespace

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& nativeArguments, const ChildOutput& output)
{
    if (nativeArguments.empty() || nativeArguments.front().empty())
        return std::nullopt;
    std::vector<char*> argv;
    argv.reserve(nativeArguments.size() + 1);
    for (const std::string& argument : nativeArguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // Our own descriptors, signal mask and ignored signals are no business of the child's.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    AddOutput(actions, output);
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
    // posix_spawnp acts as posix_spawn for a path with a slash; glibc reports a
    // failed exec, or an output file it could not open, here.
    const int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return std::nullopt;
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
