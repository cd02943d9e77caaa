#include "geometry/screen_scaling.h"
#include "geometry/twips.h"

#include <gtest/gtest.h>

namespace {

// Twips per pixel are kept whole (halves to even), and the screen's size in
// pixels is worked out again from them, so a screen whose DPI does not divide
// 1,440 reports a size of its own.
struct Case {
    const char* what;
    ScreenMetrics screen;
    std::int16_t pixelTwips, widthPixels, heightPixels;
    float factorX, factorY;
};

const Case kCases[] = {
    {"the design screen", {15, 15, 800, 600}, 15, 800, 600, 1, 1},
    {"1280 x 1024", {15, 15, 1280, 1024}, 15, 1280, 1024, 1.6f, 1024 / 600.0f},
    {"120 dpi", {12, 12, 800, 600}, 12, 800, 600, 1, 1},
    {"110 dpi: 13.09 twips kept as 13", {1440 / 110.0, 1440 / 110.0, 1024, 768}, 13, 1031, 773, 1031 / 800.0f, 773 / 600.0f},
    {"14.5 twips kept as 14, not 15", {14.5, 14.5, 800, 600}, 14, 829, 621, 829 / 800.0f, 621 / 600.0f},
};

} // namespace

TEST(ScreenMeasures, FromTheScreenAndTheDesign)
{
    for (const Case& c : kCases) {
        const ScreenMeasures m = MeasuresOf(c.screen);
        EXPECT_EQ(m.pixelTwipsX, c.pixelTwips) << c.what;
        EXPECT_EQ(m.pixelTwipsY, c.pixelTwips) << c.what;
        EXPECT_EQ(m.screenPixelsX, c.widthPixels) << c.what;
        EXPECT_EQ(m.screenPixelsY, c.heightPixels) << c.what;
        EXPECT_FLOAT_EQ(m.fromDesign.x, c.factorX) << c.what;
        EXPECT_FLOAT_EQ(m.fromDesign.y, c.factorY) << c.what;
    }
}

// A control's twips go to the nearest pixel with halves away from zero, not
// to even, as the windows place their controls.
TEST(Twips, WholePixelsRoundHalvesUp)
{
    const struct {
        double twips, twipsPerPixel;
        int pixels;
    } rows[] = {{7.5, 15, 1}, {22.5, 15, 2}, {1935, 15, 129}, {1935, 12, 161}, {6, 12, 1}, {5.9, 12, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(WholePixelsOf(row.twips, row.twipsPerPixel), row.pixels) << row.twips << " twips at " << row.twipsPerPixel;
}
