/*
 * Loads a texture and its palette into memory and passes them on to be drawn or shown. The shorter
 * LoadTextureAndPalette overloads lead to the longest one, which does the file work: it reports
 * each step that fails and still takes the next. A batch works in ConversionBuffers, whose kept
 * palette, once restored, lets a later load leave out the palette's steps.
 */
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

platform::BitmapInfo InfoOf(const platform::BitmapInfoHeader& header, std::span<const std::uint8_t> colours)
{
    platform::BitmapInfo info;
    info.header = header;
    // Bounded by the shorter side: a short span leaves the remaining entries as BitmapInfo set
    // them up, and a long one is cut off.
    std::copy_n(colours.begin(), std::min(colours.size(), info.colours.size()), info.colours.begin());
    return info;
}

platform::BitmapInfo InfoOf(const TexturePicture& picture)
{
    return InfoOf(picture.header, picture.colours);
}

// Reads `into` from the start of `file`; what it could not read becomes zeros.
bool ReadPadded(platform::File& file, std::span<std::uint8_t> into, std::size_t& obtained)
{
    obtained = 0;
    const bool ok = file.Read(into, &obtained);
    // The buffer may still hold the previous file of a batch, whose bytes would otherwise show
    // behind a short file. With 1,000 bytes obtained, zeroing begins at index 1,000.
    std::fill(into.begin() + static_cast<std::ptrdiff_t>(obtained), into.end(), std::uint8_t{0});
    return ok;
}

} // namespace

// The pixel buffer is sized from `header`, so `header` has to stay declared before `pixels` in the
// struct: members are initialised in that order.
TexturePicture::TexturePicture()
    : header(StandardTextureHeader())
    , pixels(PixelBufferBytes(header), 0)
    , colours(kPaletteBytes, 0)
{
}

ConversionBuffers::ConversionBuffers()
    : m_bitmap(BitmapFileBytes(StandardTextureHeader()), 0)
{
}

// Takes a copy, because Colours() is only a view into the bitmap, where loading another palette
// overwrites it.
void ConversionBuffers::KeepPalette(std::string_view path)
{
    const std::span<const std::uint8_t> colours = Colours();
    m_palette.assign(colours.begin(), colours.end());
    m_palettePath = path;
}

bool ConversionBuffers::RestorePalette(std::string_view path)
{
    // Paths are compared character by character, so another spelling of the same file counts as a
    // different palette and is read again.
    if (m_palette.empty() || path != m_palettePath)
        return false;
    std::copy(m_palette.begin(), m_palette.end(), Colours().begin());
    return true;
}

bool LoadTextureAndPalette(std::string_view texturePath, std::string_view palettePath,
    TexturePicture& picture, const TextureLoadMessages& texts, ErrorReporter& reporter)
{
    return LoadTextureAndPalette(texturePath, palettePath, picture.pixels, picture.colours, texts, reporter);
}

bool LoadTextureAndPalette(std::string_view texturePath, std::string_view palettePath, std::span<std::uint8_t> pixels,
    std::span<std::uint8_t> colours, const TextureLoadMessages& texts, ErrorReporter& reporter)
{
    return LoadTextureAndPalette(texturePath, palettePath, pixels, colours, texts, reporter, nullptr);
}

bool LoadTextureAndPalette(std::string_view texturePath, std::optional<std::string_view> palettePath,
    std::span<std::uint8_t> pixels, std::span<std::uint8_t> colours, const TextureLoadMessages& texts,
    ErrorReporter& reporter, bool* paletteWhole, platform::File* openTexture)
{
    platform::File texture = platform::File::OpenForReading(texturePath);
    // Called only when a step fails, so the detail describes the file as that step left it.
    auto aboutTexture = [&] { return DetailOf(texturePath, FileRole::Texture, &texture); };
    if (!texture.IsOpen()) {
        if (texts.pathAfterOpenTexture)
            reporter.ShowExplainedError(std::string(texts.openTexture) + reporter.ShownPath(texturePath), aboutTexture());
        else
            reporter.ShowExplainedError(texts.openTexture, aboutTexture());
    }
    // Without a path the colours hold a palette read before: its steps are done.
    platform::File palette;
    const std::string_view paletteName = palettePath.value_or(std::string_view());
    auto aboutPalette = [&] { return DetailOf(paletteName, FileRole::Palette, &palette); };
    if (palettePath) {
        palette = platform::File::OpenForReading(paletteName);
        if (!palette.IsOpen())
            reporter.ShowExplainedError(texts.openPalette, aboutPalette());
    }

    // Only the two reads clear this. A failed close is reported but does not change the result.
    bool complete = true;
    std::size_t textureRead = 0;
    // Starts at the full size so that a call without a palette path raises no short-palette
    // warning below.
    std::size_t paletteRead = colours.size();
    const bool textureOk = ReadPadded(texture, pixels, textureRead);
    if (!textureOk) {
        reporter.ShowExplainedError(texts.readTexture, aboutTexture());
        complete = false;
    }
    // The path is tested first because ReadPadded would overwrite the colours the caller already
    // holds.
    const bool paletteOk = !palettePath || ReadPadded(palette, colours, paletteRead);
    if (!paletteOk) {
        reporter.ShowExplainedError(texts.readPalette, aboutPalette());
        complete = false;
    }
    // Short files read as if padded with zeros, without a message; worth a warning all the same.
    if (textureOk && textureRead < pixels.size())
        reporter.Warn(ExplainBytes(FileRole::Texture, pixels, textureRead).Text());
    if (paletteOk && paletteRead < colours.size())
        reporter.Warn(FileNameOf(std::string(paletteName)) + ": "
            + ExplainBytes(FileRole::Palette, colours, paletteRead).Text());
    // A caller that takes the handle must close it with CloseTexture after its last use.
    if (openTexture)
        *openTexture = std::move(texture);
    else
        CloseTexture(texture, texturePath, texts, reporter);
    const bool paletteClosed = palette.Close();
    if (!paletteClosed)
        reporter.ShowExplainedError(texts.closePalette, ClosingDetail(paletteName, palette));
    // False too for a palette even one byte short, so a batch does not keep it, and the next file
    // reads it and warns again.
    if (paletteWhole)
        *paletteWhole = palettePath && paletteOk && paletteRead == colours.size() && paletteClosed;
    return complete;
}

void CloseTexture(platform::File& texture, std::string_view texturePath, const TextureLoadMessages& texts,
    ErrorReporter& reporter)
{
    if (!texture.Close())
        reporter.ShowExplainedError(texts.closeTexture, ClosingDetail(texturePath, texture));
}

void DrawPicture(const TexturePicture& picture, DrawingSurface& surface, int width, int height)
{
    // The source rectangle is the whole picture as its header gives it; only the destination is
    // scaled.
    platform::StretchDIBits(surface.hDC(), 0, 0, width, height, 0, 0, picture.header.biWidth,
        picture.header.biHeight, picture.pixels.data(), InfoOf(picture));
}

void ShowInQuickView(const TexturePicture& picture, QuickViewSurface& quickView)
{
    // Set before the picture is shown, so that the picture goes into the backing image.
    quickView.SetAutoRedraw(true);
    quickView.Refresh();
    quickView.ShowPicture(InfoOf(picture), picture.pixels.data());
}

void ShowInQuickView(std::span<const std::uint8_t> colours, std::span<const std::uint8_t> pixels,
    QuickViewSurface& quickView)
{
    quickView.SetAutoRedraw(true);
    quickView.Refresh();
    // No length goes along with the pointer, so `pixels` must hold a whole buffer of the standard
    // texture header.
    quickView.ShowPicture(InfoOf(StandardTextureHeader(), colours), pixels.data());
}
