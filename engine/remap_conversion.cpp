#include "engine/remap_conversion.h"

#include "engine/messages.h"
#include "engine/output_file.h"
#include "platform/files.h"

#include <algorithm>

namespace {

// One read takes a whole 32-bit 256 x 256 bitmap (262,282 bytes).
constexpr std::size_t kReadChunk = 512 * 1024;
// Far above any 256 x 256 picture (32 bits a pixel is 256 KiB); stops a
// mistaken choice of a huge file from being read whole.
constexpr std::size_t kMaxPictureBytes = 32 * 1024 * 1024;

} // namespace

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
        if (obtained < kReadChunk)
            return true;
        if (m_fileBytes > kMaxPictureBytes) {
            host.ShowCriticalError("This file is far larger than a 256 x 256 picture: it was not read");
            return false;
        }
    }
}

bool RemapConversion::ReadPalette(const std::string& palettePath, ConversionHost& host)
{
    // A batch reads its palette once: a whole one read for an earlier
    // picture is still in the colours.
    if (palettePath == m_wholePalettePath)
        return true;
    m_wholePalettePath.clear();
    // A short palette leaves black entries behind, as everywhere else.
    std::fill(m_texture.colours.begin(), m_texture.colours.end(), std::uint8_t{0});
    platform::File palette = platform::File::OpenForReading(palettePath);
    std::size_t obtained = 0;
    if (!palette.IsOpen() || !palette.Read(m_texture.colours, &obtained)) {
        host.ShowCriticalError("Cannot read the palette " + palettePath + ": colours cannot be matched without it");
        return false;
    }
    if (obtained == m_texture.colours.size() && palette.Close())
        m_wholePalettePath = palettePath;
    return true;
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
    if (m_picture.width != kTextureSide || m_picture.height != kTextureSide) {
        host.ShowCriticalError("The picture is " + std::to_string(m_picture.width) + " x "
            + std::to_string(m_picture.height) + " pixels; a texture is 256 x 256");
        return outcome;
    }

    if (!m_matcher || m_matcherPalette != m_texture.colours) {
        m_matcher.emplace(std::span<const std::uint8_t, kPaletteBytes>(m_texture.colours.data(), kPaletteBytes));
        m_matcherPalette = m_texture.colours;
    }
    outcome.movedPixels = RemapToTexture(m_picture, *m_matcher,
        std::span<std::uint8_t, kTextureBytes>(m_texture.pixels.data(), kTextureBytes));

    bool show = true;
    if (!context.PreviewMode) {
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
