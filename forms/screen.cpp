/*
 * Answers with the overriding screen while one is set and otherwise measures Qt's primary screen
 * afresh on each call, whereas the shared values filled by MeasureScreen are a copy that does not
 * follow a later change by itself.
 */
#include "forms/screen.h"

#include "forms/shared_values.h"
#include "geometry/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace forms {
namespace {

std::optional<ScreenMetrics>& Override()
{
    static std::optional<ScreenMetrics> screen;
    return screen;
}

} // namespace

ScreenMetrics CurrentScreen()
{
    if (Override())
        return *Override();
    ScreenMetrics metrics;
    // Qt gives null when there is no screen; the metrics then keep the defaults of ScreenMetrics.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        metrics.twipsPerPixelX = TwipsPerPixel(screen->logicalDotsPerInchX());
        metrics.twipsPerPixelY = TwipsPerPixel(screen->logicalDotsPerInchY());
        metrics.widthPixels = screen->geometry().width();
        metrics.heightPixels = screen->geometry().height();
    }
    return metrics;
}

void OverrideScreen(std::optional<ScreenMetrics> screen)
{
    Override() = screen;
}

ScaleFactors MeasureScreen(SharedValues& shared)
{
    const ScreenMeasures measures = MeasuresOf(CurrentScreen());
    shared.PixelTwipsX = measures.pixelTwipsX;
    shared.PixelTwipsY = measures.pixelTwipsY;
    shared.ScreenPixelsX = measures.screenPixelsX;
    shared.ScreenPixelsY = measures.screenPixelsY;
    return measures.fromDesign;
}

} // namespace forms
