#pragma once

#include "forms/canvas.h"

// Fills the client area of `cvsDst` with a ramp of 256 bands, each 1/256 of
// its height (Vertical, drawn first in each step) or width (Horizontal), in
// the selected channels: from full intensity to black when LightToDark, else
// the other way. The bands go into the persistent image.
void Fade(forms::Canvas& cvsDst, bool Red, bool Green, bool Blue, bool Vertical, bool Horizontal,
    bool LightToDark);
