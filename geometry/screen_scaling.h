#pragma once

// The screen in the numbers every window's load starts from, and the factors
// from the 800 x 600 design screen to it.

#include <cstdint>

struct ScreenMetrics {
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
    int widthPixels = 800;
    int heightPixels = 600;

    double WidthTwips() const { return widthPixels * twipsPerPixelX; }
    double HeightTwips() const { return heightPixels * twipsPerPixelY; }
};

struct ScaleFactors {
    float x;
    float y;
};

// What a load measures: twips per pixel kept as whole numbers, the screen's
// size in pixels worked out from them, and the factors to it from the design.
struct ScreenMeasures {
    std::int16_t pixelTwipsX;
    std::int16_t pixelTwipsY;
    std::int16_t screenPixelsX;
    std::int16_t screenPixelsY;
    ScaleFactors fromDesign;
};
ScreenMeasures MeasuresOf(const ScreenMetrics& screen);
