#pragma once

#include "engine/host.h"
#include "engine/texture_picture.h"

#include <string>

// Converts one texture into an 8-bit bitmap in `bitmapFolder` and shows it in
// the quick view; in preview mode it only shows it. Every problem is reported
// through the host and the call always returns; the bitmap list and the quick
// view are refreshed at the end.
void TextureToBmp(const std::string& texturePath, const std::string& bitmapFolder,
    const EngineContext& context, ConversionHost& host);

// The same in `buffers`, which a batch keeps from one file to the next.
void TextureToBmpWith(ConversionBuffers& buffers, const std::string& texturePath, const std::string& bitmapFolder,
    const EngineContext& context, ConversionHost& host);
