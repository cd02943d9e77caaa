#include "scaling/window_scaling.h"

#include "engine/rounding.h"
#include "forms/screen.h"
#include "forms/shared_values.h"
#include "scaling/resize_controls.h"

void WindowScaling::ScaleToScreen(forms::Form& window)
{
    SharedValues& shared = Shared();
    shared.ScaleFormItself = true;
    shared.InitialResizeDone = false;
    const forms::ScaleFactors factors = forms::MeasureScreen(shared);
    ResizeControls(factors.x, factors.y, window);
    Remember(window);
}

void WindowScaling::RescaleAfterLayout(forms::Form& window)
{
    SharedValues& shared = Shared();
    if (!shared.InitialResizeDone) {
        shared.InitialResizeDone = true;
        return;
    }
    shared.ScaleFormItself = false;
    ResizeControls(static_cast<float>(window.Width() / m_lastFormWidth),
        static_cast<float>(window.Height() / m_lastFormHeight), window);
    Remember(window);
}

void WindowScaling::Remember(const forms::Form& window)
{
    m_lastFormHeight = static_cast<std::int32_t>(RoundHalfToEven(window.Height()));
    m_lastFormWidth = static_cast<std::int32_t>(RoundHalfToEven(window.Width()));
}
