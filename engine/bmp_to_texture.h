#pragma once

#include "engine/formats.h"
#include "engine/host.h"
#include "engine/texture_picture.h"

#include <span>
#include <string>
#include <string_view>

// Tests one bitmap for the texture shape and turns its pixel array into a
// texture in `textureFolder`, showing it with its own colours in the quick
// view; in preview mode it tests and shows only. A top-down bitmap's rows are
// turned the right way up, for the texture and the quick view alike. A refused
// bitmap ends the call after its message, with nothing drawn or refreshed.
// Otherwise the texture list and the quick view are refreshed at the end.
// Every message carries what is known of the bitmap (explain.h).
void BmpToTexture(const std::string& bitmapPath, const std::string& textureFolder,
    const EngineContext& context, ConversionHost& host);

// The same in `buffers`, which a batch keeps from one file to the next.
void BmpToTextureWith(ConversionBuffers& buffers, const std::string& bitmapPath, const std::string& textureFolder,
    const EngineContext& context, ConversionHost& host);

// What the conversion makes of a bitmap, from its bytes alone.
struct BitmapVerdict {
    BitmapFileHeader fileHeader;
    bool infoHeaderTested = false;    // the file header passed, so the info header counts
    platform::BitmapInfoHeader info;  // zeros unless tested
    std::string_view refusal;         // the refusing message; empty when accepted
};

// Judges the bitmap whose first bytes fill `bitmap` (the file's first
// BitmapFileBytes of the standard header, zeros past its end), reading the
// headers at their fixed places and never following their offsets. An
// accepted top-down bitmap has the rows of its pixel array, in `bitmap`,
// turned the right way up.
BitmapVerdict JudgeBitmap(std::span<std::uint8_t> bitmap);
