#pragma once

// A window's layout at one size: where each control goes and its font, as a
// pure function of the window's size computes it (scaling/apply_layout.h puts
// it on the window), and the two rules every layout scales and rounds by.

#include <QRect>
#include <QSize>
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
