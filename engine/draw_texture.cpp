#include "engine/draw_texture.h"

#include "engine/messages.h"
#include "engine/texture_picture.h"

#include <cmath>

namespace {

constexpr TextureLoadMessages kLoadTexts{messages::kP1_1, messages::kP2_1, messages::kP3_1,
    messages::kP4_1, messages::kP5_1, messages::kP6_1, /*pathAfterOpenTexture=*/true};

} // namespace

int RoundHalfToEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        return static_cast<int>(floor) + 1;
    return static_cast<int>(floor);
}

void DrawTexture(const std::string& texturePath, DrawTarget& target, const std::string& palettePath,
    ErrorReporter& reporter)
{
    TexturePicture picture;
    LoadTextureAndPalette(texturePath, palettePath, picture, kLoadTexts, reporter);

    const int width = RoundHalfToEven(target.TwipsToPixelsX(target.WidthTwips()));
    const int height = RoundHalfToEven(target.TwipsToPixelsY(target.HeightTwips()));
    DrawPicture(picture, target, width, height);
}
