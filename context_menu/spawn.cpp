#include "context_menu/spawn.h"

#include "forms/input_block.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>

std::optional<platform::StartError> RunProgram(const std::vector<std::string>& nativeArguments)
{
    platform::StartError whyNot;
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(nativeArguments, {}, &whyNot, platform::ChildPriority::High);
    if (!child)
        return whyNot;
    // Repaints and timers go on; what the user does meanwhile is dropped, as
    // held-back input would act on a window that looked frozen when it was given.
    const forms::InputBlock userInputDropped;
    while (!child->WaitFor(30))
        QCoreApplication::processEvents();
    // Input given just before the end may still be on its way from the window
    // system: a round trip to it brings everything sent until now, and it is
    // dropped like the rest.
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    return std::nullopt;
}
