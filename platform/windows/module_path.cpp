#include "platform/module_path.h"

#include "platform/drives.h"
#include "platform/windows/win32.h"

#include <vector>

namespace platform {

std::string ModuleFileName()
{
    // A path that fills the buffer may have been cut: grow until it fits with
    // room to spare, up to the longest path Windows has.
    std::vector<char> buffer(256);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return Drives().FromNative(std::string_view(buffer.data(), length)).value_or("");
        if (buffer.size() > 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace platform
