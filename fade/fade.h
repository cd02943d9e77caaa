#pragma once

#include "forms/canvas.h"

// Fills `cvsDst` with a ramp of 256 bands, each 1/256 of its height
// (Vertical) or width (Horizontal), in the selected channels: from full
// intensity to black when LightToDark, else the other way. The bands go into
// the persistent image, and the surface's drawing settings are the same
// afterwards. A step the surface refuses is skipped silently.
void Fade(forms::DrawingSettings& cvsDst, bool Red, bool Green, bool Blue, bool Vertical, bool Horizontal,
    bool LightToDark);
