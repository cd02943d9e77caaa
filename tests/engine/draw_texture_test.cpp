#include "engine/draw_texture.h"

#include "engine/messages.h"
#include "engine/rounding.h"
#include "tests/engine/fake_host.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

namespace {

// Copies each text, as a view may not outlive the call, and keeps them in order of arrival.
class RecordingReporter : public ErrorReporter {
public:
    void ShowCriticalError(std::string_view text) override { messages.emplace_back(text); }
    std::vector<std::string> messages;
};

class DrawTextureTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder.Write("plane.xaf", PatternTexture());
        folder.Write("pal.bin", TestPalette());
    }
    TempFolder folder;
    RecordingReporter reporter;
};

// Ties go to the even neighbour: 100.5 gives 100 and 0.5 gives 0, where rounding halves up would
// give 101 and 1.
TEST(RoundHalfToEven, Rounds)
{
    EXPECT_EQ(RoundHalfToEven(100.5), 100);
    EXPECT_EQ(RoundHalfToEven(101.5), 102);
    EXPECT_EQ(RoundHalfToEven(100.49), 100);
    EXPECT_EQ(RoundHalfToEven(100.51), 101);
    EXPECT_EQ(RoundHalfToEven(160.0), 160);
    EXPECT_EQ(RoundHalfToEven(0.5), 0);
}

TEST_F(DrawTextureTest, StretchesToTheTargetsSize)
{
    // A 160 x 100 target over larger pixels: the rest stays as it was.
    struct Box : ImageSurface {
        using ImageSurface::ImageSurface;
        int WidthPixels() override { return 160; }
        int HeightPixels() override { return 100; }
    } box(200, 200);
    // The surface reports 160 x 100 but owns 200 x 200 pixels, so drawing past the reported size
    // would show in pixels the test can read.
    DrawTexture("C:\\plane.xaf", box, "C:\\pal.bin", reporter);
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_NE(box.Pixel(159, 99), 0xFFFFFFFFu);
    EXPECT_EQ(box.Pixel(160, 0), 0xFFFFFFFFu);
    EXPECT_EQ(box.Pixel(0, 100), 0xFFFFFFFFu);
    // Rows are sampled at their centres from the bottom up: stored rows 1 to 254 of 256.
    EXPECT_EQ(box.Pixel(0, 99), TestPaletteColour(PatternTexture()[256]));
    // One screen row covers 2.56 stored rows: the centres 0.5 * 2.56 = 1.28 and 99.5 * 2.56 =
    // 254.72 fall in rows 1 and 254.
    EXPECT_EQ(box.Pixel(0, 0), TestPaletteColour(PatternTexture()[254 * 256]));
    EXPECT_EQ(box.refreshes(), 0) << "making it visible is the caller's affair";
}

TEST_F(DrawTextureTest, DrawingTwiceGivesTheSamePicture)
{
    ImageSurface once(160, 160), twice(160, 160);
    DrawTexture("C:\\plane.xaf", once, "C:\\pal.bin", reporter);
    DrawTexture("C:\\plane.xaf", twice, "C:\\pal.bin", reporter);
    // A second drawing over the first must not depend on the pixels already there.
    DrawTexture("C:\\plane.xaf", twice, "C:\\pal.bin", reporter);
    for (int y = 0; y < 160; y += 7)
        for (int x = 0; x < 160; x += 5)
            ASSERT_EQ(once.Pixel(x, y), twice.Pixel(x, y));
}

TEST_F(DrawTextureTest, MissingTextureIsNamedAndDrawnInColourZero)
{
    ImageSurface box(160, 160);
    DrawTexture("C:\\gone.xaf", box, "C:\\pal.bin", reporter);
    EXPECT_EQ(reporter.messages, (std::vector<std::string>{"Error Creating Texture File (P1-1)C:\\gone.xaf",
        std::string(messages::kP3_1)}));
    EXPECT_EQ(box.Pixel(80, 80), TestPaletteColour(0));
}

TEST_F(DrawTextureTest, MissingPaletteDrawsBlack)
{
    ImageSurface box(160, 160);
    DrawTexture("C:\\plane.xaf", box, "C:\\nopal.bin", reporter);
    // Two messages come for the one missing file, and the pixel is opaque black rather than left
    // untouched.
    EXPECT_EQ(reporter.messages, (std::vector<std::string>{std::string(messages::kP2_1), std::string(messages::kP4_1)}));
    EXPECT_EQ(box.Pixel(80, 80), 0xFF000000u);
}

} // namespace
