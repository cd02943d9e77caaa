#pragma once

#include "engine/host.h"

#include <string>

// Draws one texture with the palette at `palettePath`, stretched to fill
// `target` from its top-left corner. File problems are reported and the
// drawing still happens: an unreadable texture comes out in the colour of
// palette entry 0, a missing palette all black. The target is not refreshed.
void DrawTexture(const std::string& texturePath, DrawTarget& target, const std::string& palettePath,
    ErrorReporter& reporter);
