#include "tools/convert/console_host.h"

#include "platform/drives.h"

#include <filesystem>
#include <ostream>

ConsoleHost::ConsoleHost(std::string outFolderAsGiven, std::ostream& out, std::ostream& err)
    : m_outFolder(std::move(outFolderAsGiven))
    , m_out(out)
    , m_err(err)
{
}

void ConsoleHost::ShowCriticalError(std::string_view text)
{
    m_anyMessage = true;
    m_err << m_input << ": " << text << '\n';
}

void ConsoleHost::FileWritten(const std::string& path)
{
    // Named the way the user named the output folder, not in the program's path form.
    const std::filesystem::path native = platform::Drives().ToNative(path).value_or(path);
    m_out << (std::filesystem::path(m_outFolder) / native.filename()).string() << '\n';
}
