#pragma once

// A picture kept at its natural size, shown at any size: nearest-neighbour
// sampling at pixel centres, the rule of the bitmap blit, so a stretched copy
// of a natural-size drawing is exactly what drawing it at that size gives.

#include <QImage>

// Copies `source` into `target` (32-bit) stretched to fill `size` from the top-left corner.
void StretchInto(const QImage& source, QImage& target, QSize size);
