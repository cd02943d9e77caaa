#pragma once

#include <string>

namespace platform {

// Full path of the running program's file in the program's path form, however
// long. Empty when it cannot be found or cannot be written in that form.
std::string ModuleFileName();

} // namespace platform
