#pragma once

// The sizes a window's controls have once its load has finished: the load
// scales the controls with the window from the design screen to the real one,
// then fixes the window at its start size, and each of those size changes
// but the first one scaled the controls again by the change of the window's
// outer size. What those steps leave is the window's start layout, the one
// every later size is scaled from; this works it out from the design alone,
// rounding as the controls round, so that every opening starts the same.

#include "geometry/screen_scaling.h"

#include <QSize>
#include <vector>

class StartUpScaling {
public:
    // designOuter: the window's outer size as designed, in pixels (its frame
    // included as far as it is known at load); screen: the load's factors;
    // startOuter: the outer size the load fixes; twips per pixel of the screen.
    StartUpScaling(QSize designOuter, ScaleFactors screen, QSize startOuter, double twipsPerPixelX,
        double twipsPerPixelY);

    // A control's design width, height (pixels) or font (points) at the start.
    int Width(int designPixels) const;
    int Height(int designPixels) const;
    double Font(double designPoints) const;

    // The factors each step applied, the screen's first.
    const std::vector<ScaleFactors>& Steps() const { return m_steps; }

private:
    std::vector<ScaleFactors> m_steps;
    double m_twipsX;
    double m_twipsY;
};
