#pragma once

// Before bitmaps are converted back: those whose colour table is not the
// palette would give textures in other colours than the user painted, without
// a word. One question per batch names them and lets the user choose.

#include "forms/services.h"
#include "main_window/source_files.h"

#include <set>
#include <string>

struct ColourTableAnswer {
    enum class Choice { KeepIndices, ByColour, Skip };
    Choice choice = Choice::KeepIndices;
    std::set<std::string> offPalette; // paths of the bitmaps the choice is for
};

// Reads the colour tables of `bitmaps` and, when any
// is not the palette at `palettePath`, asks what to do with those. Keeping the
// indices converts them as every bitmap is converted; Escape skips them. Asks
// nothing, and keeps every index, when all match or the palette cannot be read.
ColourTableAnswer AskAboutColourTables(const std::vector<SourceFile>& bitmaps, const std::string& palettePath,
    forms::Services& services);
