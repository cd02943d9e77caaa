#pragma once

// The screen the windows are on: its twips per pixel (1,440 twips to the
// inch, from the logical DPI) and its size. Tests set their own screen.

#include "geometry/screen_scaling.h"

#include <optional>

struct SharedValues;

namespace forms {

using ::ScaleFactors;
using ::ScreenMetrics;

ScreenMetrics CurrentScreen();
// Replaces the measured screen until called with nothing.
void OverrideScreen(std::optional<ScreenMetrics> screen);

// What every window's load does first: the screen's measures into the shared
// values; gives the factors from the design screen to it.
ScaleFactors MeasureScreen(SharedValues& shared);

} // namespace forms
