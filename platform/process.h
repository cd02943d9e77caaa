#pragma once

// Starting other programs the way the program did on Windows: a command line
// is split into arguments by the Windows rules, and the child is started
// directly, never through a shell, so no argument is ever re-interpreted.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// The arguments of a Windows command line. Spaces and tabs separate; double
// quotes group. The first argument, the program, runs to the next separator
// outside quotes with its quotes dropped and its backslashes kept as they are.
// In the others, 2n backslashes before a quote give n and the quote toggles
// grouping, 2n+1 give n and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// A program running beside this one. It inherits the environment, the working
// folder and the caller's priority; only its standard streams stay open.
// Dropping the handle leaves the program running and reaps it once it ends.
class ChildProcess {
public:
    // Starts nativeArguments[0] (a native path; a bare name is looked up on
    // PATH, as Windows searches it) with all of them as its argv. Nothing when
    // there is no argument or the program cannot be started.
    static std::optional<ChildProcess> Start(const std::vector<std::string>& nativeArguments);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Waits up to `milliseconds` (a negative value: for as long as it takes)
    // for the program to end; true once it has ended.
    bool WaitFor(int milliseconds);

private:
    explicit ChildProcess(pid_t pid) : m_pid(pid) {}
    void Release();

    pid_t m_pid = -1; // -1 once reaped or moved from
};

} // namespace platform
