#pragma once

#include "engine/host.h"

#include <string>

// Tests one bitmap for the texture shape and turns its pixel array into a
// texture in `textureFolder`, showing it with its own colours in the quick
// view; in preview mode it tests and shows only. A top-down bitmap's rows are
// turned the right way up, for the texture and the quick view alike. A refused
// bitmap ends the call after its message, with nothing drawn or refreshed.
// Otherwise the texture list and the quick view are refreshed at the end.
// Every message carries what is known of the bitmap (explain.h).
void BmpToTexture(const std::string& bitmapPath, const std::string& textureFolder,
    const EngineContext& context, ConversionHost& host);
