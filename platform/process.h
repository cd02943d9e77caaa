#pragma once

// Starting other programs the way the program did on Windows: a command line
// is split into arguments by the Windows rules, and the child is started
// directly, never through a shell, so no argument is ever re-interpreted.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The arguments of a Windows command line. Spaces and tabs separate; double
// quotes group. The first argument, the program, runs to the next separator
// outside quotes with its quotes dropped and its backslashes kept as they are.
// In the others, 2n backslashes before a quote give n and the quote toggles
// grouping, 2n+1 give n and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The reverse: the command line that SplitCommandLine (and the C runtime of a
// Windows program) splits into exactly `arguments`. The program is quoted
// when it holds a blank; any other argument is quoted when it is empty or
// holds a blank or a quote, with the backslashes before a quote doubled.
// Empty when there is no argument or the program is empty or holds a quote,
// which no Windows file name can.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// Where a child's output goes: native paths of files to create or empty. An
// empty path leaves that stream shared with this program; the same path for
// both gives one file with both streams in it.
struct ChildOutput {
    std::string standardOutput;
    std::string standardError;
};

// Why a program could not be started, in the terms a user acts on.
enum class StartFailure {
    NoSuchFile,         // nothing by that name (or no program named at all)
    Folder,             // the name is a folder's
    NotAProgram,        // a file, but not one this user may run: no permission, or not a program's format
    InterpreterMissing, // a script whose interpreter does not exist
    Other,              // anything else; `detail` has the system's words
};

struct StartError {
    StartFailure reason = StartFailure::Other;
    // InterpreterMissing: the interpreter the script names (empty when it
    // names none that can be read). Other: the system's description.
    std::string detail;
};

// How the system schedules a started program. High is Windows's high priority
// class, for a program the user works in while this one waits on it; elsewhere
// raising a priority takes privileges, so there a child keeps the caller's.
enum class ChildPriority { Ours, High };

// A program running beside this one. It inherits the environment and the
// working folder; only its standard streams stay open.
// Dropping the handle leaves the program running and reaps it once it ends.
class ChildProcess {
public:
    // Starts nativeArguments[0] (a native path; a bare name is looked up on
    // PATH, as Windows searches it) with all of them as its argv; on Windows
    // they travel as one command line built by JoinCommandLine. Nothing when
    // there is no argument, the program cannot be started or an output file
    // cannot be created; then `whyNot`, when given, says why.
    static std::optional<ChildProcess> Start(const std::vector<std::string>& nativeArguments,
        const ChildOutput& output = {}, StartError* whyNot = nullptr, ChildPriority priority = ChildPriority::Ours);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Waits up to `milliseconds` (a negative value: for as long as it takes)
    // for the program to end; true once it has ended.
    bool WaitFor(int milliseconds);

    // The program's exit code once WaitFor has seen it end; -1 when a signal
    // ended it. Nothing while it runs, or when the system no longer knows.
    std::optional<int> ExitCode() const { return m_exitCode; }

private:
    explicit ChildProcess(std::intptr_t process) : m_process(process) {}
    void Release();

    // A process id on POSIX, a process handle on Windows; -1 once ended or moved from.
    std::intptr_t m_process = -1;
    std::optional<int> m_exitCode;
};

} // namespace platform
