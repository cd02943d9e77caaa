#include "geometry/start_up_scaling.h"

#include <gtest/gtest.h>

namespace {

// The sizes the windows reach at the end of their load, measured on the
// offscreen platform (a frame of 4 x 4 pixels) for each screen: a control's
// size in design pixels and at the start, and the design font at the start.
struct Case {
    const char* what;
    double twipsPerPixel;
    ScaleFactors screen;
    QSize designClient;
    QSize startOuter;
    int designWidth, startWidth;
    int designHeight, startHeight;
    double designFont, startFont;
};

const Case kCases[] = {
    // The main window's file list (1935 x 120 twips: width and top) and fonts.
    {"main, 800 x 600", 15, {1, 1}, {596, 357}, {640, 480}, 129, 138, 8, 11, 8.25, 9.8848},
    {"main, 1280 x 1024", 15, {1.6f, 1024 / 600.0f}, {596, 357}, {640, 480}, 129, 137, 8, 11, 8.25, 10.1119},
    {"main, 1024 x 768", 15, {1.28f, 1.28f}, {596, 357}, {640, 480}, 129, 137, 8, 10, 8.25, 9.8686},
    {"main, 120 dpi", 12, {1, 1}, {745, 446}, {640, 480}, 161, 138, 10, 11, 8.25, 7.9247},
    // The main window's caption (975 x 255 twips).
    {"caption, 800 x 600", 15, {1, 1}, {596, 357}, {640, 480}, 65, 69, 17, 23, 8.25, 9.8848},
    // The preview's button (2652 twips wide) and its font.
    {"preview, 800 x 600", 15, {1, 1}, {466, 297}, {640, 550}, 177, 241, 33, 60, 9, 14.3503},
    {"preview, 1280 x 1024", 15, {1.6f, 1024 / 600.0f}, {466, 297}, {640, 550}, 177, 241, 33, 60, 9, 14.2542},
};

} // namespace

TEST(StartUpScaling, LeavesWhatTheLoadLeft)
{
    const QSize frame(4, 4);
    for (const Case& c : kCases) {
        const StartUpScaling scaling(c.designClient + frame, c.screen, c.startOuter, c.twipsPerPixel, c.twipsPerPixel);
        EXPECT_EQ(scaling.Width(c.designWidth), c.startWidth) << c.what;
        EXPECT_EQ(scaling.Height(c.designHeight), c.startHeight) << c.what;
        EXPECT_NEAR(scaling.Font(c.designFont), c.startFont, 1e-4) << c.what;
    }
}

TEST(StartUpScaling, FirstSizeChangeOnlyLaysOut)
{
    // Scaled to the screen, then 640 wide: a layout only; then 480 high: one
    // step covering both changes since the screen scaling.
    const StartUpScaling same({600, 361}, {1, 1}, {640, 480}, 15, 15);
    ASSERT_EQ(same.Steps().size(), 2u);
    EXPECT_FLOAT_EQ(same.Steps()[1].x, 640 / 600.0f);
    EXPECT_FLOAT_EQ(same.Steps()[1].y, 480 / 361.0f);

    // Scaling to the screen changed the size: that was the layout only, and
    // each of the two later changes scales by its own ratio.
    const StartUpScaling bigger({600, 361}, {2, 2}, {640, 480}, 15, 15);
    ASSERT_EQ(bigger.Steps().size(), 3u);
    EXPECT_FLOAT_EQ(bigger.Steps()[1].x, 640 / 1200.0f);
    EXPECT_FLOAT_EQ(bigger.Steps()[1].y, 1);
    EXPECT_FLOAT_EQ(bigger.Steps()[2].x, 1);
    EXPECT_FLOAT_EQ(bigger.Steps()[2].y, 480 / 722.0f);

    // Already at the start size: nothing but the screen's factors.
    const StartUpScaling fits({640, 480}, {1, 1}, {640, 480}, 15, 15);
    EXPECT_EQ(fits.Steps().size(), 1u);
    EXPECT_EQ(fits.Width(100), 100);
}
