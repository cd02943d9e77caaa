#pragma once

// Before bitmaps are converted back: those whose colour table is not the
// palette would give textures in other colours than the user painted, without
// a word. One question per batch names them and lets the user choose.

#include "forms/list_boxes.h"
#include "forms/services.h"

#include <set>
#include <string>

struct ColourTableAnswer {
    enum class Choice { KeepIndices, ByColour, Skip };
    Choice choice = Choice::KeepIndices;
    std::set<std::string> offPalette; // names, as the list shows them, of the bitmaps the choice is for
};

// Reads the colour tables of the selected bitmaps of `bitmaps` and, when any
// is not the palette at `palettePath`, asks what to do with those. Keeping the
// indices converts them as every bitmap is converted; Escape skips them. Asks
// nothing, and keeps every index, when all match or the palette cannot be read.
ColourTableAnswer AskAboutColourTables(const forms::FileListBox& bitmaps, const std::string& palettePath,
    forms::Services& services);
