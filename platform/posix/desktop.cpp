#include "platform/desktop.h"

#include <cstdlib>

namespace platform {

bool HasDesktop()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace platform
