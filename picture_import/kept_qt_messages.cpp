#include "picture_import/kept_qt_messages.h"

#include <QString>

#include <algorithm>
#include <atomic>

namespace {

// Qt's handler is one for the process, so these are too: where this thread
// keeps what is said, and where everything else goes.
thread_local KeptQtMessages* t_keeper = nullptr;
std::atomic<QtMessageHandler> g_passOn{nullptr};

} // namespace

KeptQtMessages::KeptQtMessages()
    : m_previous(qInstallMessageHandler(&KeptQtMessages::Keep))
    , m_outer(t_keeper)
{
    // qInstallMessageHandler gives Qt's default handler when none was set.
    if (m_previous != &KeptQtMessages::Keep)
        g_passOn = m_previous;
    t_keeper = this;
}

KeptQtMessages::~KeptQtMessages()
{
    t_keeper = m_outer;
    if (!m_outer)
        qInstallMessageHandler(m_previous);
}

std::string KeptQtMessages::Text() const
{
    std::string text;
    for (const std::string& line : m_lines)
        text += (text.empty() ? "" : "; ") + line;
    return text;
}

void KeptQtMessages::Keep(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // A fatal message ends the program: it must be seen where it always is.
    if (t_keeper && type != QtFatalMsg) {
        std::string line = text.trimmed().toStdString();
        std::vector<std::string>& lines = t_keeper->m_lines;
        if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(std::move(line));
        return;
    }
    if (const QtMessageHandler passOn = g_passOn.load())
        passOn(type, context, text);
}
