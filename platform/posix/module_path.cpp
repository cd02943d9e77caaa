#include "platform/module_path.h"

#include "platform/drives.h"

#include <unistd.h>
#include <vector>

namespace platform {

std::string ModuleFileName()
{
    // readlink does not say whether it truncated, so grow until it fits with room to spare.
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return {};
        if (static_cast<size_t>(length) < buffer.size())
            return Drives().FromNative(std::string_view(buffer.data(), static_cast<size_t>(length))).value_or("");
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform
