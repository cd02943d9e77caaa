/*
 * Turns one picture file into a palette-indexed texture, saves it unless only a preview is wanted,
 * and shows it. Convert runs the steps in a fixed order: read the file, load the palette into
 * m_texture, decode, check the size, match colours, count transparent pixels, save. A failure in
 * reading, palette, decoding or size is reported to the host and ends the run early. The file
 * buffer, palette and matcher stay in the object from one call to the next, so a batch repeats
 * less work. RemapWarnings words the outcome afterwards.
 */
#include "engine/remap_conversion.h"

#include "engine/explain.h"
#include "engine/messages.h"
#include "engine/output_file.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdio>

namespace {

// One read takes a whole 32-bit 256 x 256 bitmap (262,282 bytes).
constexpr std::size_t kReadChunk = 512 * 1024;
// Far above any 256 x 256 picture (32 bits a pixel is 256 KiB); stops a
// mistaken choice of a huge file from being read whole.
constexpr std::size_t kMaxPictureBytes = 32 * 1024 * 1024;

} // namespace

// m_file never shrinks here, so after a larger picture it still holds old bytes at its end; only
// the first m_fileBytes belong to this one.
bool RemapConversion::ReadWhole(platform::File& source, ConversionHost& host)
{
    m_fileBytes = 0;
    for (;;) {
        if (m_file.size() < m_fileBytes + kReadChunk)
            m_file.resize(m_fileBytes + kReadChunk);
        std::size_t obtained = 0;
        if (!source.Read(std::span(m_file).subspan(m_fileBytes, kReadChunk), &obtained)) {
            host.ShowCriticalError("Cannot read this picture file");
            return false;
        }
        m_fileBytes += obtained;
        // A read that falls short of the chunk marks the end. A file of exactly 524,288 bytes
        // fills the first read and ends with a second one of 0 bytes.
        if (obtained < kReadChunk)
            return true;
        // Tested after full chunks only: 64 of them equal the limit and pass, the 65th goes over
        // it.
        if (m_fileBytes > kMaxPictureBytes) {
            host.ShowCriticalError("This file is far larger than a 256 x 256 picture: it was not read");
            return false;
        }
    }
}

std::optional<std::size_t> RemapConversion::LoadPalette(const std::string& palettePath, std::string& whyNot)
{
    // A batch reads its palette once: a whole one read for an earlier
    // picture is still in the colours.
    if (palettePath == m_wholePalettePath)
        return kPaletteBytes;
    // Forgotten before the colours are overwritten: if the read then fails or comes up short, the
    // next call must not take them for the whole palette.
    m_wholePalettePath.clear();
    // A short palette leaves black entries behind, as everywhere else.
    std::fill(m_texture.colours.begin(), m_texture.colours.end(), std::uint8_t{0});
    platform::File palette = platform::File::OpenForReading(palettePath);
    std::size_t obtained = 0;
    if (!palette.IsOpen() || !palette.Read(m_texture.colours, &obtained)) {
        whyNot = palette.FailureReason();
        return std::nullopt;
    }
    if (obtained == m_texture.colours.size() && palette.Close())
        m_wholePalettePath = palettePath;
    return obtained;
}

bool RemapConversion::ReadPalette(const std::string& palettePath, ConversionHost& host)
{
    std::string whyNot;
    // A short count passes too, since the optional is tested and not the number in it; only a
    // failed open or read is reported.
    if (LoadPalette(palettePath, whyNot))
        return true;
    host.ShowExplainedError("Cannot read the palette " + palettePath + ": colours cannot be matched without it",
        {palettePath, ExplainFile(palettePath, FileRole::Palette).Text(), whyNot});
    return false;
}

// Needs at least one transparent pixel: with none, the - 1 below would wrap round. With 10 pixels
// on index 3 and 2 on index 7 it names index 3 "for 10 of them and 1 other palette colour for the
// rest"; a tie goes to the lowest index.
std::string RemapConversion::ColoursTaken(const TransparentPixels& transparent) const
{
    const auto named = [&](std::size_t index) {
        const std::uint8_t* entry = &m_texture.colours[4 * index]; // blue, green, red, reserved
        char hex[8];
        std::snprintf(hex, sizeof hex, "#%02X%02X%02X", entry[2], entry[1], entry[0]);
        return "palette index " + std::to_string(index) + " (" + hex + ")";
    };
    const auto most = std::max_element(transparent.byIndex.begin(), transparent.byIndex.end());
    const std::size_t others = static_cast<std::size_t>(std::count_if(transparent.byIndex.begin(),
        transparent.byIndex.end(), [](std::uint32_t n) { return n > 0; })) - 1;
    const std::string first = named(static_cast<std::size_t>(most - transparent.byIndex.begin()));
    if (others == 0)
        return first;
    return first + " for " + std::to_string(*most) + " of them and " + std::to_string(others) + " other palette "
        + (others == 1 ? "colour" : "colours") + " for the rest";
}

std::vector<std::string> RemapWarnings(const RemapOutcome& outcome)
{
    std::vector<std::string> warnings;
    if (outcome.movedPixels > 0)
        warnings.push_back(std::to_string(outcome.movedPixels)
            + " of 65536 pixels had no exact colour in the palette and took the nearest one");
    if (outcome.transparentPixels > 0) {
        const bool one = outcome.transparentPixels == 1;
        warnings.push_back(std::to_string(outcome.transparentPixels)
            + (one ? " pixel is fully transparent; it took the colour under it, "
                   : " pixels are fully transparent; they took the colour under them, ")
            + outcome.transparentColours);
    }
    if (!outcome.decoderNotes.empty())
        warnings.push_back("the image library said: " + outcome.decoderNotes);
    return warnings;
}

RemapOutcome RemapConversion::Convert(const std::string& picturePath, const std::string& textureFolder,
    const EngineContext& context, ConversionHost& host)
{
    RemapOutcome outcome;
    platform::File source = platform::File::OpenForReading(picturePath);
    if (!source.IsOpen()) {
        host.ShowCriticalError("Cannot open this picture file");
        return outcome;
    }
    if (!ReadWhole(source, host) || !ReadPalette(context.PalettePath, host))
        return outcome;

    if (const std::optional<std::string> problem =
            m_decoder.Decode(std::span(m_file).first(m_fileBytes), m_picture)) {
        host.ShowCriticalError("Cannot read this picture: " + *problem);
        return outcome;
    }
    // RemapToTexture addresses 256 rows of 256 pixels without checking, so other sizes must stop
    // here.
    if (m_picture.width != kTextureSide || m_picture.height != kTextureSide) {
        host.ShowCriticalError("The picture is " + std::to_string(m_picture.width) + " x "
            + std::to_string(m_picture.height) + " pixels; a texture is 256 x 256");
        return outcome;
    }

    // Building the matcher means searching for a hash without clashes, so it is kept while the
    // palette's colours are the same, whatever file they came from.
    if (!m_matcher || m_matcherPalette != m_texture.colours) {
        m_matcher.emplace(std::span<const std::uint8_t, kPaletteBytes>(m_texture.colours.data(), kPaletteBytes));
        m_matcherPalette = m_texture.colours;
    }
    const std::span<std::uint8_t, kTextureBytes> pixels(m_texture.pixels.data(), kTextureBytes);
    outcome.movedPixels = RemapToTexture(m_picture, *m_matcher, pixels);
    const TransparentPixels transparent = FindTransparentPixels(m_picture, pixels);
    outcome.transparentPixels = transparent.count;
    if (transparent.count > 0)
        outcome.transparentColours = ColoursTaken(transparent);
    outcome.decoderNotes = m_picture.decoderNotes;

    bool show = true;
    if (!context.PreviewMode) {
        // The source is still open here, so that an output name leading back to the picture itself
        // can be recognised.
        show = SaveConversionOutput(host, picturePath, textureFolder, kTextureOutput, m_texture.pixels, &source);
        outcome.written = show;
    }
    QuickViewSurface& quickView = host.QuickView();
    if (show)
        ShowInQuickView(m_texture, quickView);
    source.Close();
    host.RefreshFileList(FileListId::Textures);
    quickView.Refresh();
    return outcome;
}
