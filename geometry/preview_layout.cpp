/*
 * Places the preview window's button and boxes. PreviewStartOf fixes the button's size and left
 * edge for the starting client size, and PreviewLayout scales these and the fixed box size to the
 * current one. Starting each time from the same PreviewStart keeps rounding from building up over
 * repeated resizes.
 */
#include "geometry/preview_layout.h"

#include "engine/rounding.h"
#include "geometry/twips.h"

QPoint PreviewStartCorner(ScaleFactors screen, double twipsPerPixelX, double twipsPerPixelY)
{
    return {WholePixelsOf(kPreviewDesignLeft * screen.x, twipsPerPixelX),
        WholePixelsOf(kPreviewDesignTop * screen.y, twipsPerPixelY)};
}

QString PreviewBoxName(int column, int row)
{
    return QStringLiteral("cmdPicture%1%2").arg(column).arg(row);
}

PreviewStart PreviewStartOf(const StartUpScaling& scaling, QSize client, double twipsPerPixelX,
    double twipsPerPixelY, double designFontPoints)
{
    PreviewStart start;
    start.client = client;
    start.buttonWidth = scaling.Width(WholePixelsOf(kRogerDesignWidth, twipsPerPixelX));
    // T is in twips yet subtracted from a pixel count, so the button is taller
    // on a screen with fewer twips per pixel (25 pixels at 15, 34 at 12).
    const double T = static_cast<double>(RoundHalfToEven(3 * twipsPerPixelY));
    start.buttonHeight = 70 - T;
    // Half the width is rounded to a whole twip before it returns to pixels: 640 pixels at 15 give
    // 4800 twips, so 320.
    const double half = static_cast<double>(RoundHalfToEven(client.width() * twipsPerPixelX / 2)) / twipsPerPixelX;
    start.buttonLeft = half - start.buttonWidth / 2;
    start.fontPoints = scaling.Font(designFontPoints);
    return start;
}

WindowLayout PreviewLayout(QSize client, const PreviewStart& start, int boxes)
{
    const SizeRatio ratio = SizeRatio::Between(client, start.client);
    WindowLayout layout;
    const double height = start.buttonHeight * ratio.y;
    // Leaves one button height free below the button: 550 - 2 * 25 = 500, so it ends at 525.
    const double top = start.client.height() * ratio.y - 2 * height;
    layout.places.push_back({QStringLiteral("btnRoger"),
        PixelRect(start.buttonLeft * ratio.x, top, start.buttonWidth * ratio.x, height), start.fontPoints * ratio.Font()});
    for (int n = 0; n < boxes; ++n) {
        // Columns count from 1 and rows from 0: n = 5 gives column 2, row 1, named cmdPicture21,
        // with its corner at 160, 160 at the start size.
        const int column = n % kPreviewColumns + 1;
        const int row = n / kPreviewColumns;
        layout.places.push_back({PreviewBoxName(column, row),
            PixelRect((column - 1) * kPreviewBoxPixels * ratio.x, row * kPreviewBoxPixels * ratio.y,
                kPreviewBoxPixels * ratio.x, kPreviewBoxPixels * ratio.y)});
    }
    return layout;
}
