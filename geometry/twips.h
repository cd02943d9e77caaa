#pragma once

// Twips (1,440 to the inch) and the pixels of a screen that has
// `twipsPerPixel` of them to a pixel, along one axis.

#include <cmath>

inline double TwipsPerPixel(double dotsPerInch) { return 1440.0 / dotsPerInch; }
inline double TwipsOf(double pixels, double twipsPerPixel) { return pixels * twipsPerPixel; }
// Unrounded, for drawing code that places its own pixels.
inline double PixelsOf(double twips, double twipsPerPixel) { return twips / twipsPerPixel; }
// To the nearest whole pixel, halves away from zero, as a window places a control.
inline int WholePixelsOf(double twips, double twipsPerPixel)
{
    return static_cast<int>(std::lround(PixelsOf(twips, twipsPerPixel)));
}
