/*
 * Finds a control's place by name and does the ratio and rounding arithmetic for layouts.
 */
#include "geometry/window_layout.h"

#include <cmath>

QRect WindowLayout::Of(const QString& name) const
{
    for (const ControlPlace& place : places)
        if (place.name == name)
            return place.rect;
    return {};
}

SizeRatio SizeRatio::Between(QSize now, QSize start)
{
    return {double(now.width()) / start.width(), double(now.height()) / start.height()};
}

QRect PixelRect(double left, double top, double width, double height)
{
    const int x = static_cast<int>(std::lround(left));
    const int y = static_cast<int>(std::lround(top));
    // The far edge is rounded, not the width: left 10.4 with width 5.2 ends at 16, so 6 wide.
    const int right = static_cast<int>(std::lround(left + width));
    const int bottom = static_cast<int>(std::lround(top + height));
    return {x, y, right - x, bottom - y};
}
