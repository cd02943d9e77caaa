#pragma once

// The preview window's layout as a function of its client size alone: the
// boxes four to a row, "Back to Converter" centred on the window's width two
// of its heights above the bottom. At the start size the boxes are 160 x 160
// pixels and the button as start-up leaves it; at any other size every length
// is scaled from there by the ratio of the client size to the start size,
// across and down, and the button's font by the mean of the two.

#include "geometry/screen_scaling.h"
#include "geometry/start_up_scaling.h"
#include "geometry/window_layout.h"

#include <QPoint>
#include <QSize>
#include <QString>

inline constexpr int kPreviewColumns = 4;
inline constexpr int kPreviewBoxPixels = 160;
// Where the window's frame opens, its corner on the 800 x 600 design screen,
// in twips: scaled to the real screen like every window's place.
inline constexpr double kPreviewDesignLeft = 0;
inline constexpr double kPreviewDesignTop = 0;
// The client area and the button as designed, in twips.
inline constexpr double kPreviewDesignClientWidth = 6996;
inline constexpr double kPreviewDesignClientHeight = 4452;
inline constexpr double kRogerDesignLeft = 0;
inline constexpr double kRogerDesignTop = 3960;
inline constexpr double kRogerDesignWidth = 2652;
inline constexpr double kRogerDesignHeight = 492;
// The client size every opening starts with, pixels.
inline constexpr int kPreviewStartClientWidth = 640;
inline constexpr int kPreviewStartClientHeight = 550;

// Where the frame's top-left corner opens, in pixels of a screen with those
// twips per pixel that the load scaled by `screen`.
QPoint PreviewStartCorner(ScaleFactors screen, double twipsPerPixelX, double twipsPerPixelY);

// The box of column 1..4 and row 0..2.
QString PreviewBoxName(int column, int row);

// The layout counts no frame: a window's frame is unknown to its first load,
// and every opening must start as that one does.
struct PreviewStart {
    QSize client;            // client size the window starts with, pixels
    double buttonWidth = 0;  // the button at the start, pixels
    double buttonHeight = 0;
    double buttonLeft = 0;   // centred on the client width
    double fontPoints = 0;
};

// The start as the load leaves it. The button's height is 70 pixels less three
// pixels counted in twips (25 pixels at 15 twips to the pixel).
PreviewStart PreviewStartOf(const StartUpScaling& scaling, QSize client, double twipsPerPixelX,
    double twipsPerPixelY, double designFontPoints);

// The button and the first `boxes` boxes at client size `client`.
WindowLayout PreviewLayout(QSize client, const PreviewStart& start, int boxes);
