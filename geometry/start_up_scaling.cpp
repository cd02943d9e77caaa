#include "geometry/start_up_scaling.h"

#include "engine/rounding.h"
#include "geometry/twips.h"

namespace {

// A length in pixels multiplied by a factor the way a control takes it: in
// twips, then back to whole pixels.
int Scaled(int pixels, float factor, double twipsPerPixel)
{
    return WholePixelsOf(TwipsOf(pixels, twipsPerPixel) * factor, twipsPerPixel);
}

} // namespace

StartUpScaling::StartUpScaling(QSize designOuter, ScaleFactors screen, QSize startOuter,
    double twipsPerPixelX, double twipsPerPixelY)
    : m_twipsX(twipsPerPixelX)
    , m_twipsY(twipsPerPixelY)
{
    m_steps.push_back(screen);
    const QSize scaled(Scaled(designOuter.width(), screen.x, m_twipsX), Scaled(designOuter.height(), screen.y, m_twipsY));

    // The first size change after the screen scaling only lays out; each
    // later one scales by the ratio to the size of the last scaling, whose
    // outer size was kept in whole twips.
    bool layoutOnly = true;
    QSize last = scaled;
    const auto run = [&](QSize now) {
        if (layoutOnly) {
            layoutOnly = false;
            return;
        }
        const ScaleFactors step{
            static_cast<float>(now.width() * m_twipsX / static_cast<double>(RoundHalfToEven(last.width() * m_twipsX))),
            static_cast<float>(now.height() * m_twipsY / static_cast<double>(RoundHalfToEven(last.height() * m_twipsY)))};
        if (step.x != 1 || step.y != 1)
            m_steps.push_back(step);
        last = now;
    };
    QSize size = designOuter;
    for (const QSize next : {scaled, QSize(startOuter.width(), scaled.height()), startOuter}) {
        if (next != size)
            run(next);
        size = next;
    }
    run(startOuter); // the first showing
}

int StartUpScaling::Width(int designPixels) const
{
    for (const ScaleFactors& step : m_steps)
        designPixels = Scaled(designPixels, step.x, m_twipsX);
    return designPixels;
}

int StartUpScaling::Height(int designPixels) const
{
    for (const ScaleFactors& step : m_steps)
        designPixels = Scaled(designPixels, step.y, m_twipsY);
    return designPixels;
}

double StartUpScaling::Font(double designPoints) const
{
    for (const ScaleFactors& step : m_steps)
        designPoints *= (step.x + step.y) / 2;
    return designPoints;
}
