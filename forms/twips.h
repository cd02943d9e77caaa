#pragma once

// Twips and pixels of the screen the windows are on.

#include "forms/screen.h"
#include "geometry/twips.h"

namespace forms {

inline int PixelsFromTwipsX(double twips) { return WholePixelsOf(twips, CurrentScreen().twipsPerPixelX); }
inline int PixelsFromTwipsY(double twips) { return WholePixelsOf(twips, CurrentScreen().twipsPerPixelY); }
inline double TwipsFromPixelsX(double pixels) { return TwipsOf(pixels, CurrentScreen().twipsPerPixelX); }
inline double TwipsFromPixelsY(double pixels) { return TwipsOf(pixels, CurrentScreen().twipsPerPixelY); }

} // namespace forms
