#pragma once

// The main window's layout as a function of its client size alone. The
// controls stand where fixed gaps and their neighbours put them: two columns
// of file list, folder list and drive list, each list a third of the window's
// outer height, a caption centred under each drive list, the check box under
// the left one, the quick view four gaps right of the bitmap list and the
// command buttons under it, Exit spanning both rows. At the start size every
// length is what start-up leaves; at any other size each length (the gaps and
// the quick view included) is scaled from it by the ratio of the client size
// to the start size, across and down, and fonts by the mean of the two.

#include "geometry/start_up_scaling.h"
#include "geometry/window_layout.h"

#include <QSize>
#include <array>
#include <map>

// A control as designed, in twips of the design screen.
struct DesignPlace {
    const char* name;
    double left, top, width, height;
};
extern const std::array<DesignPlace, 14> kMainDesign;
// The client area as designed, in twips.
inline constexpr double kMainDesignClientWidth = 8940;
inline constexpr double kMainDesignClientHeight = 5352;
// The font every control was designed with.
inline constexpr double kMainDesignFontPoints = 8.25;
// The outer size the load fixes, and the quick view's side then, pixels.
inline constexpr int kMainStartOuterWidth = 640;
inline constexpr int kMainStartOuterHeight = 480;
inline constexpr int kMainQuickViewPixels = 256;

// What the layout keeps of the window's start.
struct MainStart {
    QSize client;         // client size the window starts with, pixels
    int outerHeight = 0;  // its outer height then, pixels
    std::map<QString, QSize> sizes; // each control's size at the start, pixels
    std::map<QString, int> tops;    // the file lists keep their own top
    double fontPoints = 0;
    int gapX = 8;         // pixels at the start
    int gapY = 3;
    int quickView = kMainQuickViewPixels;
};

// The start as the load leaves it: the design scaled by its steps.
MainStart MainStartOf(const StartUpScaling& scaling, QSize client, int outerHeight, double twipsPerPixelX,
    double twipsPerPixelY);

// Every visible control's place and font at client size `client`, in the
// order the design assigns them.
WindowLayout MainLayout(QSize client, const MainStart& start);
