#pragma once

// The screen as the windows measure it: twips per pixel (1,440 twips to the
// inch, from the logical DPI) and its size. Tests set their own screen.

#include <optional>

namespace forms {

struct ScreenMetrics {
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
    int widthPixels = 800;
    int heightPixels = 600;

    double WidthTwips() const { return widthPixels * twipsPerPixelX; }
    double HeightTwips() const { return heightPixels * twipsPerPixelY; }
};

ScreenMetrics CurrentScreen();
// Replaces the measured screen until called with nothing.
void OverrideScreen(std::optional<ScreenMetrics> screen);

} // namespace forms
