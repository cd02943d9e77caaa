#pragma once

// Puts a layout the geometry library computed on a window.

#include "forms/form.h"
#include "geometry/window_layout.h"

// Moves, sizes and sets the font of each control of `window` the layout
// names. With QUILLMARSH_DUMP_LAYOUT naming a folder, also writes the window's
// client size and every visible control's geometry to <folder>/<window>.txt,
// one "name x y width height" line each, for the end-to-end tests.
void ApplyLayout(forms::Form& window, const WindowLayout& layout);

// With QUILLMARSH_DUMP_LAYOUT naming a folder, appends "<what> <microseconds
// since the epoch>" to <folder>/<window>.times, so that a script can time what
// the user sees (a first paint, a drawing done) against its own clock.
void DumpMoment(const forms::Form& window, const char* what);
