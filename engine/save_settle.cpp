#include "engine/save_settle.h"

#include "engine/formats.h"

#include <algorithm>
#include <array>

bool SaveComplete(std::span<const std::uint8_t> start, std::uint64_t fileBytes)
{
    // "BM" and the 4-byte size field behind it.
    constexpr std::size_t kSizeFieldEnd = 6;
    if (start.size() < 2)
        return false; // emptied for writing, or not yet past its first bytes
    if (DecodeType(start.first<2>()) != kBitmapType)
        return true;
    if (start.size() < kSizeFieldEnd)
        return false;
    const std::uint32_t headerSize =
        std::uint32_t{start[2]} | std::uint32_t{start[3]} << 8 | std::uint32_t{start[4]} << 16 | std::uint32_t{start[5]} << 24;
    return fileBytes >= headerSize;
}

SaveLook LookAtSave(const std::string& path)
{
    SaveLook look;
    look.stamp = platform::StampOf(path);
    if (!look.stamp)
        return look;
    std::array<std::uint8_t, kFileHeaderBytes> start{};
    std::size_t obtained = 0;
    platform::File file = platform::File::OpenForReading(path);
    if (!file.Read(start, &obtained))
        obtained = 0;
    // The bytes read belong to the file as it is now, which may have grown since the stamp.
    const std::uint64_t bytes = file.Size().value_or(look.stamp->size);
    look.complete = SaveComplete(std::span(start).first(obtained), std::min(bytes, look.stamp->size));
    return look;
}

SaveSettle::Next SaveSettle::Look(const SaveLook& look, Clock::time_point now)
{
    if (!look.stamp || look.stamp == m_done) {
        // Gone (renamed away, about to be replaced) or converted: a notification starts it again.
        m_seen.reset();
        return {};
    }
    if (look.stamp != m_seen) {
        m_seen = look.stamp;
        m_seenSince = now;
    }
    const auto wait = look.complete ? kSteady : kGiveUp;
    if (now - m_seenSince < wait)
        return {Action::LookAgain, m_seenSince + wait};
    m_done = look.stamp;
    m_seen.reset();
    return {look.complete ? Action::Convert : Action::ConvertAsItStands, {}};
}

bool SaveSettle::Final(const SaveLook& look)
{
    m_seen.reset();
    if (!look.stamp || look.stamp == m_done)
        return false;
    m_done = look.stamp;
    return true;
}
