/*
 * Loads a texture and its palette into a picture that lives for one call, reporting file problems
 * on the way, then draws it over the target's full width and height whatever the load gave.
 */
#include "engine/draw_texture.h"

#include "engine/messages.h"
#include "engine/texture_picture.h"

namespace {

constexpr TextureLoadMessages kLoadTexts{messages::kP1_1, messages::kP2_1, messages::kP3_1,
    messages::kP4_1, messages::kP5_1, messages::kP6_1, /*pathAfterOpenTexture=*/true};

} // namespace

void DrawTexture(const std::string& texturePath, DrawTarget& target, const std::string& palettePath,
    ErrorReporter& reporter)
{
    TexturePicture picture;
    LoadTextureAndPalette(texturePath, palettePath, picture, kLoadTexts, reporter);

    DrawPicture(picture, target, target.WidthPixels(), target.HeightPixels());
}
