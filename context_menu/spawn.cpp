#include "context_menu/spawn.h"

#include "platform/drives.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>

#include <cctype>

namespace {

// While it lives, what the user does to any window of the program is dropped
// before a window sees it. Held-back input would otherwise act the moment
// the wait is over, on a window that looked frozen when it was given.
class UserInputDropped : public QObject {
public:
    UserInputDropped() { QCoreApplication::instance()->installEventFilter(this); }
    ~UserInputDropped() override { QCoreApplication::instance()->removeEventFilter(this); }
    UserInputDropped(const UserInputDropped&) = delete;
    UserInputDropped& operator=(const UserInputDropped&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken by "the window": no access key or shortcut is looked up,
            // and the key press that follows is dropped below.
            event->accept();
            return true;
        case QEvent::Close:
            // The window system's close request; the program's own closes pass.
            if (!event->spontaneous())
                return false;
            event->ignore();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

std::optional<platform::StartError> RunProgram(const std::string& commandLine)
{
    std::vector<std::string> arguments = platform::SplitCommandLine(commandLine);
    if (!arguments.empty()) {
        std::string& program = arguments.front();
        if (program.size() >= 2 && program[1] == ':' && std::isalpha(static_cast<unsigned char>(program[0]))) {
            if (std::optional<std::string> native = platform::Drives().ToNative(program))
                program = std::move(*native);
        }
    }
    return RunProgram(arguments);
}

std::optional<platform::StartError> RunProgram(const std::vector<std::string>& nativeArguments)
{
    platform::StartError whyNot;
    std::optional<platform::ChildProcess> child = platform::ChildProcess::Start(nativeArguments, {}, &whyNot);
    if (!child)
        return whyNot;
    const UserInputDropped dropped;
    // Repaints and timers go on; the user's input reaches the filter and ends there.
    while (!child->WaitFor(30))
        QCoreApplication::processEvents();
    // Input given just before the end may still be on its way from the window
    // system: a round trip to it brings everything sent until now, and it is
    // dropped like the rest.
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    return std::nullopt;
}
