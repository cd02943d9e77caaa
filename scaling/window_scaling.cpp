/*
 * Measures the screen first, because the factors that scale the window come out of that
 * measurement.
 */
#include "scaling/window_scaling.h"

#include "forms/shared_values.h"
#include "scaling/resize_controls.h"

forms::ScaleFactors WindowScaling::ScaleToScreen(forms::Form& window)
{
    const forms::ScaleFactors factors = forms::MeasureScreen(Shared());
    ResizeControls(factors.x, factors.y, window, /*ScaleFormItself=*/true);
    return factors;
}
