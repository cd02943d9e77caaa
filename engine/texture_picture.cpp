#include "engine/texture_picture.h"

#include "platform/files.h"

#include <algorithm>
#include <string>

TexturePicture::TexturePicture()
    : header(StandardTextureHeader())
    , pixels(PixelBufferBytes(header), 0)
    , colours(kPaletteBytes, 0)
{
}

bool LoadTextureAndPalette(std::string_view texturePath, std::string_view palettePath,
    TexturePicture& picture, const TextureLoadMessages& texts, ErrorReporter& reporter)
{
    platform::File texture = platform::File::OpenForReading(texturePath);
    if (!texture.IsOpen()) {
        if (texts.pathAfterOpenTexture)
            reporter.ShowCriticalError(std::string(texts.openTexture) + std::string(texturePath));
        else
            reporter.ShowCriticalError(texts.openTexture);
    }
    platform::File palette = platform::File::OpenForReading(palettePath);
    if (!palette.IsOpen())
        reporter.ShowCriticalError(texts.openPalette);

    bool complete = true;
    if (!texture.Read(picture.pixels)) {
        reporter.ShowCriticalError(texts.readTexture);
        complete = false;
    }
    if (!palette.Read(picture.colours)) {
        reporter.ShowCriticalError(texts.readPalette);
        complete = false;
    }
    if (!texture.Close())
        reporter.ShowCriticalError(texts.closeTexture);
    if (!palette.Close())
        reporter.ShowCriticalError(texts.closePalette);
    return complete;
}

namespace {

platform::BitmapInfo InfoOf(const TexturePicture& picture)
{
    platform::BitmapInfo info;
    info.header = picture.header;
    std::copy(picture.colours.begin(), picture.colours.end(), info.colours.begin());
    return info;
}

} // namespace

void DrawPicture(const TexturePicture& picture, DrawingSurface& surface, int width, int height)
{
    platform::StretchDIBits(surface.hDC(), 0, 0, width, height, 0, 0, picture.header.biWidth,
        picture.header.biHeight, picture.pixels.data(), InfoOf(picture));
}

void ShowInQuickView(const TexturePicture& picture, QuickViewSurface& quickView)
{
    quickView.SetAutoRedraw(true);
    quickView.Refresh();
    quickView.ShowPicture(InfoOf(picture), picture.pixels.data());
}
