#pragma once

// The bitmap list's "Convert to AF with colour remapping": the selected
// pictures become textures by colour, as `to-texture --remap` makes them.

#include "forms/list_boxes.h"
#include "forms/services.h"

#include <string>

inline constexpr char kRemapCaption[] = "Convert to AF with colour &remapping";

// Converts the selected entries of `bitmaps`, in list order, into textures in
// the folder of `textures` (engine/remap_conversion.h), colours matched to the
// palette at `palettePath`, under default names and without asking; then
// re-reads `textures`. Afterwards one "Warning!" box lists, a line per file,
// the pictures that could not be converted and those whose pixels took a
// nearest colour; no box when every picture converted exactly.
void ConvertSelectedWithRemap(const forms::FileListBox& bitmaps, forms::FileListBox& textures,
    const std::string& palettePath, forms::Services& services);
