#pragma once

// Converting any 256 x 256 picture a paint program saves into a texture by
// colour: each pixel takes the palette index of its colour, or of the nearest
// palette colour. The decoding of picture formats is left to a decoder given
// by the caller, so that the engine needs no image library.

#include "engine/host.h"
#include "engine/remap.h"
#include "engine/texture_picture.h"
#include "platform/files.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // Decodes a whole picture file held in `file` into `picture`. On failure
    // returns the reason in plain words, and `picture` is not to be used.
    virtual std::optional<std::string> Decode(std::span<const std::uint8_t> file, DecodedPicture& picture) = 0;
};

struct RemapOutcome {
    bool written = false;         // the texture is in place under its final name
    std::size_t movedPixels = 0;  // pixels that took the nearest palette colour
    std::size_t transparentPixels = 0; // fully transparent pixels: each took the colour under it
    std::string transparentColours;    // the palette colours they took, in words ("palette index 0 (#000000)")
    std::string decoderNotes;          // what the image library said of the picture it read all the same
};

// What a user is told of a picture remapped, one sentence a fact, in this
// order: the pixels that took a nearest colour, the fully transparent ones,
// the image library's words. None when it converted exactly.
std::vector<std::string> RemapWarnings(const RemapOutcome& outcome);

// Converts pictures one call at a time, keeping its buffers from one call to
// the next, so that a batch allocates once.
class RemapConversion {
public:
    explicit RemapConversion(PictureDecoder& decoder) : m_decoder(decoder) {}

    // Reads the picture at `picturePath` and the palette at
    // `context.PalettePath`, remaps the picture to the palette and writes the
    // texture into `textureFolder` under the name a bitmap's texture gets
    // (output_name.h), never over the picture itself. Shows the texture in
    // the quick view with the palette's colours and refreshes the texture
    // list. Each problem is reported through `host` as a critical error and
    // ends the call with nothing written; pixels that moved are only counted.
    // In preview mode it remaps and shows, writing nothing.
    RemapOutcome Convert(const std::string& picturePath, const std::string& textureFolder,
        const EngineContext& context, ConversionHost& host);

    // Reads the palette at `palettePath` as Convert would, so that a caller
    // can report a palette it cannot read once for a whole batch, before the
    // first picture. Returns how many bytes it holds (past them the colours
    // are black), or nothing, with the system's reason in `whyNot`.
    std::optional<std::size_t> LoadPalette(const std::string& palettePath, std::string& whyNot);

private:
    // The whole file into m_file; false (after reporting) when it cannot be had.
    bool ReadWhole(platform::File& source, ConversionHost& host);
    bool ReadPalette(const std::string& palettePath, ConversionHost& host);
    std::string ColoursTaken(const TransparentPixels& transparent) const;

    PictureDecoder& m_decoder;
    std::vector<std::uint8_t> m_file;
    std::size_t m_fileBytes = 0;
    DecodedPicture m_picture;
    TexturePicture m_texture;
    // Built again only when the palette read differs from the last one.
    std::optional<PaletteMatcher> m_matcher;
    std::vector<std::uint8_t> m_matcherPalette;
    std::string m_wholePalettePath; // the colours hold all of this palette
};
