/*
 * Takes a non-empty DISPLAY or WAYLAND_DISPLAY as proof of a desktop, without connecting to
 * either.
 */
#include "platform/desktop.h"

#include <cstdlib>
#include <initializer_list>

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
