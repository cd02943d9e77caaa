/*
 * Diverts file descriptor 2 into a temporary file and returns what was written there. The
 * constructor opens that file once; each Begin() empties it and swaps it in, and End() restores
 * the descriptor before reading the text back. A non-negative m_saved marks a running capture.
 */
#include "platform/standard_error.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace platform {

namespace {
constexpr int kStandardError = 2;
} // namespace


StandardErrorCapture::StandardErrorCapture()
{
    // Removed when closed; in the user's temporary folder.
    if (std::FILE* file = std::tmpfile()) {
        // The duplicate keeps the temporary file open after fclose() closes the stream's own
        // descriptor.
        m_file = _dup(_fileno(file));
        std::fclose(file);
    }
}

StandardErrorCapture::~StandardErrorCapture()
{
    if (m_saved >= 0)
        End();
    if (m_file >= 0)
        _close(m_file);
}

// C's stderr is unbuffered, so nothing waits to be flushed on either side.
void StandardErrorCapture::Begin()
{
    if (m_file < 0 || m_saved >= 0)
        return;
    if (_chsize(m_file, 0) != 0 || _lseek(m_file, 0, SEEK_SET) != 0)
        return;
    m_saved = _dup(kStandardError);
    // The Windows _dup2() returns 0 on success, not the new descriptor.
    if (m_saved >= 0 && _dup2(m_file, kStandardError) != 0) {
        _close(m_saved);
        m_saved = -1;
    }
}

std::string StandardErrorCapture::End()
{
    if (m_saved < 0)
        return {};
    _dup2(m_saved, kStandardError);
    _close(m_saved);
    m_saved = -1;
    std::string text;
    char buffer[4096];
    if (_lseek(m_file, 0, SEEK_SET) != 0)
        return text;
    for (int got; text.size() < 64 * 1024 && (got = _read(m_file, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

} // namespace platform
