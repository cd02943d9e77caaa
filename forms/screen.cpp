#include "forms/screen.h"

#include "engine/rounding.h"
#include "forms/shared_values.h"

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
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        metrics.twipsPerPixelX = 1440.0 / screen->logicalDotsPerInchX();
        metrics.twipsPerPixelY = 1440.0 / screen->logicalDotsPerInchY();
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
    constexpr double kDesignPixelsX = 800;
    constexpr double kDesignPixelsY = 600;
    const ScreenMetrics screen = CurrentScreen();
    shared.PixelTwipsX = static_cast<std::int16_t>(RoundHalfToEven(screen.twipsPerPixelX));
    shared.PixelTwipsY = static_cast<std::int16_t>(RoundHalfToEven(screen.twipsPerPixelY));
    // Divided in single precision, as the measures are kept.
    shared.ScreenPixelsY = static_cast<std::int16_t>(RoundHalfToEven(static_cast<float>(screen.HeightTwips()) / static_cast<float>(shared.PixelTwipsY)));
    shared.ScreenPixelsX = static_cast<std::int16_t>(RoundHalfToEven(static_cast<float>(screen.WidthTwips()) / static_cast<float>(shared.PixelTwipsX)));
    return {static_cast<float>(shared.ScreenPixelsX / kDesignPixelsX), static_cast<float>(shared.ScreenPixelsY / kDesignPixelsY)};
}

} // namespace forms
