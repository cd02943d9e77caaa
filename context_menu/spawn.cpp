#include "context_menu/spawn.h"

#include "platform/drives.h"
#include "platform/process.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cctype>

void RunProgram(const std::string& commandLine)
{
    std::vector<std::string> arguments = platform::SplitCommandLine(commandLine);
    if (arguments.empty())
        return;
    std::string& program = arguments.front();
    if (program.size() >= 2 && program[1] == ':' && std::isalpha(static_cast<unsigned char>(program[0]))) {
        if (std::optional<std::string> native = platform::Drives().ToNative(program))
            program = std::move(*native);
    }
    RunProgram(arguments);
}

void RunProgram(const std::vector<std::string>& nativeArguments)
{
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(nativeArguments);
    if (!child)
        return;
    // User input is held back, not dropped: it arrives once the program has ended.
    while (!child->WaitFor(50))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
