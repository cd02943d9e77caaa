/*
 * Reduces a screen to whole-number twips per pixel and pixel counts, then to the factors from the
 * design size.
 */
#include "geometry/screen_scaling.h"

#include "engine/rounding.h"

ScreenMeasures MeasuresOf(const ScreenMetrics& screen)
{
    constexpr double kDesignPixelsX = 800;
    constexpr double kDesignPixelsY = 600;
    ScreenMeasures measures{};
    measures.pixelTwipsX = static_cast<std::int16_t>(RoundHalfToEven(screen.twipsPerPixelX));
    measures.pixelTwipsY = static_cast<std::int16_t>(RoundHalfToEven(screen.twipsPerPixelY));
    // Divided in single precision, as the measures are kept.
    measures.screenPixelsY = static_cast<std::int16_t>(RoundHalfToEven(static_cast<float>(screen.HeightTwips()) / static_cast<float>(measures.pixelTwipsY)));
    // The count follows the rounded twips, so it can differ from the real one: 1000 pixels at 14.4
    // twips are 14400 twips, and 14400 / 14 gives 1029.
    measures.screenPixelsX = static_cast<std::int16_t>(RoundHalfToEven(static_cast<float>(screen.WidthTwips()) / static_cast<float>(measures.pixelTwipsX)));
    measures.fromDesign = {static_cast<float>(measures.screenPixelsX / kDesignPixelsX),
        static_cast<float>(measures.screenPixelsY / kDesignPixelsY)};
    return measures;
}
