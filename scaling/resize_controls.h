#pragma once

#include "forms/form.h"

// Multiplies the place, size and font size of every control on `Target` by
// FactorX horizontally and FactorY vertically (fonts by their mean), and, when
// ScaleFormItself is set, moves and sizes the window itself the same way. A
// drop-down keeps its height, which follows its font. Each step stands alone:
// one a control cannot take is skipped silently.
void ResizeControls(float FactorX, float FactorY, forms::Form& Target, bool ScaleFormItself);
