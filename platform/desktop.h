#pragma once

// Whether a window can be shown at all. No Qt here.

namespace platform {

// True when this process has a desktop to show windows on: on Linux a display
// named by DISPLAY or WAYLAND_DISPLAY; on Windows always, where a program is
// started from the desktop it runs on.
bool HasDesktop();

} // namespace platform
