/*
 * Reports that a desktop is present on Windows, without any check.
 */
#include "platform/desktop.h"

namespace platform {

bool HasDesktop()
{
    return true;
}

} // namespace platform
