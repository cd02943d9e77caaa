// What child processes do alike on every system; the rest is in posix/ and windows/.

#include "platform/process.h"

#include <utility>

namespace platform {

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_process(std::exchange(other.m_process, -1))
    , m_exitCode(std::exchange(other.m_exitCode, std::nullopt))
{
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    if (this != &other) {
        Release();
        m_process = std::exchange(other.m_process, -1);
        m_exitCode = std::exchange(other.m_exitCode, std::nullopt);
    }
    return *this;
}

ChildProcess::~ChildProcess()
{
    Release();
}

} // namespace platform
