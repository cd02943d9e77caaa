#include "platform/standard_error.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

StandardErrorCapture::StandardErrorCapture()
{
    const char* folder = std::getenv("TMPDIR");
    // No name at all: nothing is left behind, whatever becomes of the process.
    m_file = open(folder && *folder ? folder : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_file < 0) {
        char name[] = "/tmp/.quillmarsh-stderr-XXXXXX";
        m_file = mkostemp(name, O_CLOEXEC);
        if (m_file >= 0)
            unlink(name);
    }
}

StandardErrorCapture::~StandardErrorCapture()
{
    if (m_saved >= 0)
        End();
    if (m_file >= 0)
        close(m_file);
}

// C's stderr is unbuffered, so nothing waits to be flushed on either side.
void StandardErrorCapture::Begin()
{
    if (m_file < 0 || m_saved >= 0)
        return;
    if (ftruncate(m_file, 0) != 0 || lseek(m_file, 0, SEEK_SET) != 0)
        return;
    m_saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_saved >= 0 && dup2(m_file, STDERR_FILENO) < 0) {
        close(m_saved);
        m_saved = -1;
    }
}

std::string StandardErrorCapture::End()
{
    if (m_saved < 0)
        return {};
    dup2(m_saved, STDERR_FILENO);
    close(m_saved);
    m_saved = -1;
    std::string text;
    char buffer[4096];
    if (lseek(m_file, 0, SEEK_SET) != 0)
        return text;
    // A library that writes without end is cut off: the message is a line, not a log.
    for (ssize_t got; text.size() < 64 * 1024 && (got = read(m_file, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

} // namespace platform
