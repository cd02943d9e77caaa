#pragma once

// Messages name files as the user's system writes them ("/home/me/x.BMP" on
// Linux, "C:\paint\x.BMP" on Windows); the settings file keeps the program's form.

#include <string>
#include <string_view>

namespace forms {

// `programPath` in the system's form; as it is when no drive holds it.
std::string ShownPath(std::string_view programPath);

} // namespace forms
