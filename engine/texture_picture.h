#pragma once

// A texture in memory: its pixel buffer and colour table, zero-filled until
// read, plus the two steps that conversions and drawing share.

#include "engine/formats.h"
#include "engine/host.h"
#include "engine/output_file.h"
#include "platform/files.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct TexturePicture {
    TexturePicture();
    platform::BitmapInfoHeader header; // always the standard texture header
    std::vector<std::uint8_t> pixels;   // PixelBufferBytes(header)
    std::vector<std::uint8_t> colours;  // kPaletteBytes
};

// The working memory of conversions, reused across the files of a batch so that
// a file costs no allocation: the bytes of one whole bitmap of the standard
// texture header (formats.h), whose colour table is a palette and whose pixel
// array a texture. Whatever a conversion does not read it fills with zeros, so
// each starts as if from fresh zero-filled buffers.
//
// A batch of textures shares one palette file: what the first file read of it,
// whole and without a message, the later ones take from here rather than
// reading the file again.
class ConversionBuffers {
public:
    ConversionBuffers();
    std::span<std::uint8_t> Bitmap() { return m_bitmap; }
    std::span<std::uint8_t> Headers() { return Bitmap().first(kFileHeaderBytes + kInfoHeaderBytes); }
    std::span<std::uint8_t> Colours() { return Bitmap().subspan(Headers().size(), kPaletteBytes); }
    std::span<std::uint8_t> Pixels() { return Bitmap().subspan(Headers().size() + kPaletteBytes); }

    // Keeps what Colours() hold as the palette read from `path`.
    void KeepPalette(std::string_view path);
    // Puts the palette kept for `path` into Colours(); false when none is kept.
    bool RestorePalette(std::string_view path);

    // What the batch learned of its outputs' names so far.
    OutputNames& Names() { return m_names; }

private:
    std::vector<std::uint8_t> m_bitmap;
    std::vector<std::uint8_t> m_palette;
    std::string m_palettePath;
    OutputNames m_names;
};

// The six messages of reading a texture and the palette, in the order of the steps.
struct TextureLoadMessages {
    std::string_view openTexture;
    std::string_view openPalette;
    std::string_view readTexture;
    std::string_view readPalette;
    std::string_view closeTexture;
    std::string_view closePalette;
    bool pathAfterOpenTexture = false; // the drawing names the missing texture
};

// Opens both files, reads the texture then the palette, closes both, showing
// each failing step's message and going on. A short file leaves zeros behind;
// that is not a failure. True when both files opened and read.
bool LoadTextureAndPalette(std::string_view texturePath, std::string_view palettePath,
    TexturePicture& picture, const TextureLoadMessages& texts, ErrorReporter& reporter);
// The same into `pixels` (kTextureBytes) and `colours` (kPaletteBytes), whose
// bytes past what was read become zeros, whatever they held before.
bool LoadTextureAndPalette(std::string_view texturePath, std::string_view palettePath, std::span<std::uint8_t> pixels,
    std::span<std::uint8_t> colours, const TextureLoadMessages& texts, ErrorReporter& reporter);
// The same, where no `palettePath` means that `colours` already hold a
// palette: only the texture's steps are taken. `paletteWhole` (optional) is
// told whether a palette was read, all of it, without a message. With
// `openTexture`, the texture's handle is left open there, so that the output
// can be told from the source; closing it, and its message, are the caller's.
bool LoadTextureAndPalette(std::string_view texturePath, std::optional<std::string_view> palettePath,
    std::span<std::uint8_t> pixels, std::span<std::uint8_t> colours, const TextureLoadMessages& texts,
    ErrorReporter& reporter, bool* paletteWhole, platform::File* openTexture = nullptr);

// Closes a texture read as above, showing texts.closeTexture when that fails.
void CloseTexture(platform::File& texture, std::string_view texturePath, const TextureLoadMessages& texts,
    ErrorReporter& reporter);

// Blits the picture's 256 x 256 pixels with its colours, stretched to width x height at 0, 0.
void DrawPicture(const TexturePicture& picture, DrawingSurface& surface, int width, int height);

// The quick view of a conversion: kept in the backing image, at natural size.
void ShowInQuickView(const TexturePicture& picture, QuickViewSurface& quickView);
// The same for a texture's pixels and colours held elsewhere.
void ShowInQuickView(std::span<const std::uint8_t> colours, std::span<const std::uint8_t> pixels,
    QuickViewSurface& quickView);
