// What file handles do alike on every system; the rest is in posix/ and windows/.

#include "platform/files.h"

#include <utility>

namespace platform {

File::File(File&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoHandle))
    , m_writeFailed(other.m_writeFailed)
    , m_tempPath(std::move(other.m_tempPath))
    , m_targetPath(std::move(other.m_targetPath))
{
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        Abandon();
        Close();
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_writeFailed = other.m_writeFailed;
        m_tempPath = std::move(other.m_tempPath);
        m_targetPath = std::move(other.m_targetPath);
    }
    return *this;
}

File::~File()
{
    Abandon();
    Close();
}

} // namespace platform
