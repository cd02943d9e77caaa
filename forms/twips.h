#pragma once

// Conversions between twips and the current screen's pixels.

#include "forms/screen.h"

#include <cmath>

namespace forms {

inline int PixelsFromTwipsX(double twips) { return static_cast<int>(std::lround(twips / CurrentScreen().twipsPerPixelX)); }
inline int PixelsFromTwipsY(double twips) { return static_cast<int>(std::lround(twips / CurrentScreen().twipsPerPixelY)); }
inline double TwipsFromPixelsX(double pixels) { return pixels * CurrentScreen().twipsPerPixelX; }
inline double TwipsFromPixelsY(double pixels) { return pixels * CurrentScreen().twipsPerPixelY; }

} // namespace forms
