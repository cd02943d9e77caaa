#include "engine/texture_picture.h"

#include "engine/explain.h"
#include "engine/path_helpers.h"
#include "platform/files.h"

#include <algorithm>
#include <string>

namespace {

ErrorDetail ClosingDetail(std::string_view path, const platform::File& file)
{
    return {std::string(path), "The system reported a failure on closing the file after reading it.",
        file.FailureReason()};
}

platform::BitmapInfo InfoOf(const TexturePicture& picture)
{
    platform::BitmapInfo info;
    info.header = picture.header;
    std::copy(picture.colours.begin(), picture.colours.end(), info.colours.begin());
    return info;
}

} // namespace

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
    auto aboutTexture = [&] { return DetailOf(texturePath, FileRole::Texture, &texture); };
    if (!texture.IsOpen()) {
        if (texts.pathAfterOpenTexture)
            reporter.ShowExplainedError(std::string(texts.openTexture) + std::string(texturePath), aboutTexture());
        else
            reporter.ShowExplainedError(texts.openTexture, aboutTexture());
    }
    platform::File palette = platform::File::OpenForReading(palettePath);
    auto aboutPalette = [&] { return DetailOf(palettePath, FileRole::Palette, &palette); };
    if (!palette.IsOpen())
        reporter.ShowExplainedError(texts.openPalette, aboutPalette());

    bool complete = true;
    std::size_t textureRead = 0;
    std::size_t paletteRead = 0;
    const bool textureOk = texture.Read(picture.pixels, &textureRead);
    if (!textureOk) {
        reporter.ShowExplainedError(texts.readTexture, aboutTexture());
        complete = false;
    }
    const bool paletteOk = palette.Read(picture.colours, &paletteRead);
    if (!paletteOk) {
        reporter.ShowExplainedError(texts.readPalette, aboutPalette());
        complete = false;
    }
    // Short files read as if padded with zeros, without a message; worth a warning all the same.
    if (textureOk && textureRead < picture.pixels.size())
        reporter.Warn(ExplainBytes(FileRole::Texture, picture.pixels, textureRead).Text());
    if (paletteOk && paletteRead < picture.colours.size())
        reporter.Warn(FileNameOf(std::string(palettePath)) + ": "
            + ExplainBytes(FileRole::Palette, picture.colours, paletteRead).Text());
    if (!texture.Close())
        reporter.ShowExplainedError(texts.closeTexture, ClosingDetail(texturePath, texture));
    if (!palette.Close())
        reporter.ShowExplainedError(texts.closePalette, ClosingDetail(palettePath, palette));
    return complete;
}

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
