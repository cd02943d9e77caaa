#pragma once

// What files dropped on a pane come to: a folder for the pane to open, the
// files it converts, and those it cannot take, which it names.

#include "main_window/source_files.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// The pane a drop lands on, by what it converts the files into.
enum class DropPane {
    Textures, // takes bitmaps and pictures (BMP, PNG)
    Bitmaps,  // takes textures
};

struct DroppedFiles {
    // The drop was this one folder (program path form): the pane opens it.
    std::optional<std::string> folder;
    // The files to convert, in the drop's order.
    std::vector<SourceFile> files;
    // Paths among `files` that convert by colour: pictures whose indices would
    // not give the picture, while colour remapping reads them.
    std::set<std::string> byColour;
    // Everything else, as the user knows it: the program path form, or the
    // native one for a file the program cannot name. Folders among other
    // files are here too: a folder opens only when dropped alone.
    std::vector<std::string> refused;
};

// Sorts the native paths of a drop on `pane`. Only plain files convert: the
// bitmap pane takes those whose names match `texturePattern`, as the texture
// list would list them; the texture pane takes those named *.bmp or *.png or
// beginning as a BMP or a PNG does (a damaged one is then refused by the
// conversion, which says why).
DroppedFiles SortDrop(const std::vector<std::string>& nativePaths, DropPane pane, const std::string& texturePattern);
