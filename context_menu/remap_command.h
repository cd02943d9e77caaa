#pragma once

// The bitmap list's "Convert to AF with colour remapping": the selected
// pictures become textures by colour, as `to-texture --remap` makes them.

#include "engine/host.h"
#include "forms/list_boxes.h"
#include "forms/services.h"

#include <string>

inline constexpr char kRemapCaption[] = "Convert to AF with colour &remapping";

// Where a refused picture's explanation points the window's user
// (ErrorReporter::RemapAdvice): this item, by its caption as the menu shows it.
std::string RemapMenuAdvice();

// Converts the selected entries of `bitmaps`, in list order, into textures in
// the folder of `textures` (engine/remap_conversion.h), colours matched to the
// palette at `palettePath`, under default names, each shown in `quickView`;
// then re-reads `textures`. A texture it replaces goes to the trash first
// (forms/trash_first.h, which may ask, and may stop the batch). Afterwards one
// "Warning!" box lists, a line per fact, the pictures that could not be
// converted, those whose pixels took a nearest colour and those with fully
// transparent pixels; no box when every picture converted exactly. A palette
// that cannot be read is said in one box before any picture is tried.
void ConvertSelectedWithRemap(const forms::FileListBox& bitmaps, forms::FileListBox& textures,
    const std::string& palettePath, QuickViewSurface& quickView, forms::Services& services);
