/*
 * Looks the drives up on each call, so no translated path is kept.
 */
#include "forms/shown_path.h"

#include "platform/drives.h"

namespace forms {

std::string ShownPath(std::string_view programPath)
{
    return platform::Drives().ToNative(programPath).value_or(std::string(programPath));
}

} // namespace forms
