#pragma once

// The screen as the windows measure it: twips per pixel (1,440 twips to the
// inch, from the logical DPI) and its size. Tests set their own screen.

#include <optional>

struct SharedValues;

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

// What every window's load does first: the screen's twips per pixel and its
// size in pixels into the shared values, and the factors from the 800 x 600
// design screen to it.
struct ScaleFactors {
    float x;
    float y;
};
ScaleFactors MeasureScreen(SharedValues& shared);

} // namespace forms
