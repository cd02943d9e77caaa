#include "forms/screen.h"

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

} // namespace forms
