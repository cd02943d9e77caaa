/*
 * Scales a window from the values it has now, each read and written back multiplied, so a second
 * call compounds the first: controls come first, the window's own frame last.
 */
#include "scaling/resize_controls.h"

void ResizeControls(float FactorX, float FactorY, forms::Form& Target, bool ScaleFormItself)
{
    // Factors of 1.6 and 1.28 scale fonts by 1.44.
    const float FontFactor = (FactorX + FactorY) / 2;

    // The collection is copied: scaling may run the window's own resize code.
    const std::vector<forms::Control> controls = Target.Controls();
    for (forms::Control control : controls) {
        if (control.IsComboBox()) {
            // Each value is set on its own, so an unreadable one does not hold back the others.
            if (const auto left = control.Left())
                control.SetLeft(*left * FactorX);
            if (const auto top = control.Top())
                control.SetTop(*top * FactorY);
            if (const auto width = control.Width())
                control.SetWidth(*width * FactorX);
        } else {
            const auto left = control.Left();
            const auto top = control.Top();
            const auto width = control.Width();
            const auto height = control.Height();
            // Move needs all four values; a control lacking one stays put, yet its font is still
            // scaled.
            if (left && top && width && height)
                control.Move(*left * FactorX, *top * FactorY, *width * FactorX, *height * FactorY);
        }
        if (const auto size = control.FontSize())
            control.SetFontSize(*size * FontFactor);
    }

    if (ScaleFormItself)
        Target.Move(Target.Left() * FactorX, Target.Top() * FactorY, Target.Width() * FactorX, Target.Height() * FactorY);
}
