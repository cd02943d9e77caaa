#pragma once

#include <cstddef>
#include <cstdint>

// The little-endian field of `count` bytes at `offset`, bytes past the end of
// the input reading as zeros: how a short file's header looks to the reader.
inline std::uint32_t Field(const std::uint8_t* data, std::size_t size, std::size_t offset, int count)
{
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i)
        if (offset + i < size)
            v |= std::uint32_t(data[offset + i]) << (8 * i);
    return v;
}
