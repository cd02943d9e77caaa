#pragma once

// The scaling every window's load goes through: from the 800 x 600 design
// screen to the real one, the window and its controls alike.

#include "forms/form.h"
#include "forms/screen.h"

class WindowScaling {
public:
    // Measures the screen into the shared values, scales the window and its
    // controls by the screen's factors and returns them.
    forms::ScaleFactors ScaleToScreen(forms::Form& window);
};
