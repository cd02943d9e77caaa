// What file handles do alike on every system; the rest is in posix/ and windows/.

#include "platform/files.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Reads shorter than this go through the read-ahead block; longer ones, such as
// a whole texture or palette, go straight to the caller's buffer.
constexpr std::size_t kSmallRead = 1024;
// Below the allocator's threshold for mapping memory, and above a whole bitmap.
constexpr std::size_t kReadAhead = 96 * 1024;

} // namespace

// Takes the handle out of `other`, so that its destructor does not close what now belongs here.
// The read-ahead range is zeroed there too, because the block it described has moved.
File::File(File&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kNoHandle))
    , m_ahead(std::move(other.m_ahead))
    , m_aheadBegin(std::exchange(other.m_aheadBegin, 0))
    , m_aheadEnd(std::exchange(other.m_aheadEnd, 0))
    , m_writeFailed(other.m_writeFailed)
    , m_nameTaken(other.m_nameTaken)
    , m_targetExisted(other.m_targetExisted)
    , m_closeMayFail(other.m_closeMayFail)
    , m_writesBackLater(other.m_writesBackLater)
    , m_device(other.m_device)
    , m_index(other.m_index)
    , m_error(other.m_error)
    , m_tempPath(std::move(other.m_tempPath))
    , m_targetPath(std::move(other.m_targetPath))
{
}

File& File::operator=(File&& other) noexcept
{
    // Abandon has to come before Close, which would otherwise publish this handle's unfinished
    // contents over its target. The self-check keeps a file moved onto itself from losing its
    // handle.
    if (this != &other) {
        Abandon();
        Close();
        m_handle = std::exchange(other.m_handle, kNoHandle);
        m_ahead = std::move(other.m_ahead);
        m_aheadBegin = std::exchange(other.m_aheadBegin, 0);
        m_aheadEnd = std::exchange(other.m_aheadEnd, 0);
        m_writeFailed = other.m_writeFailed;
        m_nameTaken = other.m_nameTaken;
        m_targetExisted = other.m_targetExisted;
        m_closeMayFail = other.m_closeMayFail;
        m_writesBackLater = other.m_writesBackLater;
        m_device = other.m_device;
        m_index = other.m_index;
        m_error = other.m_error;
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

File File::OpenForReplacing(std::string_view path)
{
    return OpenForReplacing(PathState::Of(path));
}

// A handle that is not open answers false without looking at the path.
bool File::IsFile(std::string_view path) const
{
    return IsOpen() && IsFile(PathState::Of(path));
}

// Bytes in the block are the next ones the caller is due, so they go out before the system is
// asked again. After a 40-byte read has filled the block with 98304 bytes, a read of 100000 takes
// the 98264 left in it and fetches the other 1736 directly. Short reads are repeated until the
// buffer is full, and `*obtained` is set even on failure.
bool File::Read(std::span<std::uint8_t> into, std::size_t* obtained)
{
    std::size_t total = 0;
    bool ok = IsOpen();
    while (ok && total < into.size()) {
        if (m_aheadBegin < m_aheadEnd) {
            const std::size_t n = std::min(m_aheadEnd - m_aheadBegin, into.size() - total);
            std::copy_n(m_ahead.get() + m_aheadBegin, n, into.data() + total);
            m_aheadBegin += n;
            total += n;
            continue;
        }
        std::optional<std::size_t> got;
        // The block is empty at this point, so a direct read continues exactly where the caller
        // stands.
        if (into.size() - total >= kSmallRead) {
            got = ReadOnce(into.subspan(total));
            if (got)
                total += *got;
        } else {
            if (!m_ahead)
                m_ahead = std::make_unique_for_overwrite<std::uint8_t[]>(kReadAhead);
            got = ReadOnce({m_ahead.get(), kReadAhead});
            m_aheadBegin = 0;
            // An error leaves the block empty, so old bytes are not served again.
            m_aheadEnd = got.value_or(0);
        }
        ok = got.has_value();
        // Zero bytes is the end of the file, a success with a short count. A failed read does not
        // compare equal to zero and ends the loop through `ok`.
        if (got == std::size_t{0})
            break;
    }
    if (obtained)
        *obtained = total;
    return ok;
}

} // namespace platform
