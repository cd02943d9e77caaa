#pragma once

// A window's layout at one size: where each control goes and its font, as a
// pure function of the window's size computes it, and the one step that puts
// it on the window.

#include "forms/form.h"

#include <QRect>
#include <QString>
#include <vector>

struct ControlPlace {
    QString name;          // the control's design name
    QRect rect;            // in pixels of the window's client area
    double fontPoints = 0; // 0: the control's font is left alone
};

struct WindowLayout {
    std::vector<ControlPlace> places;
    // The place of the named control; an empty rectangle when it has none.
    QRect Of(const QString& name) const;
};

// How far a size is from the start size, across and down, and the mean of
// the two, which fonts follow.
struct SizeRatio {
    double x = 1;
    double y = 1;
    double Font() const { return (x + y) / 2; }
    static SizeRatio Between(QSize now, QSize start);
};

// A rectangle from unrounded edges: each edge goes to its nearest pixel, so
// neighbours that share an edge keep sharing it.
QRect PixelRect(double left, double top, double width, double height);

// Moves, sizes and sets the font of each control of `window` the layout
// names. With QUILLMARSH_DUMP_LAYOUT naming a folder, also writes the window's
// client size and every visible control's geometry to <folder>/<window>.txt,
// one "name x y width height" line each, for the end-to-end tests.
void ApplyLayout(forms::Form& window, const WindowLayout& layout);

// With QUILLMARSH_DUMP_LAYOUT naming a folder, appends "<what> <microseconds
// since the epoch>" to <folder>/<window>.times, so that a script can time what
// the user sees (a first paint, a drawing done) against its own clock.
void DumpMoment(const forms::Form& window, const char* what);
