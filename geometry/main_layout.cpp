/*
 * Works out the main window's places in two steps. MainStartOf turns the design's twips into start
 * sizes in pixels, and MainLayout scales these to a client size and chains the controls from one
 * another's edges. MainLayout reads nothing but its arguments, so the same start and client size
 * give the same layout.
 */
#include "geometry/main_layout.h"

#include "geometry/twips.h"

// Of the positions here only the tops of File1 and File2 reach the layout; the other controls are
// placed by their neighbours.
const std::array<DesignPlace, 14> kMainDesign{{
    {"File1", 120, 120, 1935, 1800},
    {"File2", 2280, 120, 1935, 1800},
    {"Dir1", 120, 2160, 1935, 1890},
    {"Dir2", 2280, 2160, 1935, 1890},
    {"Drive1", 120, 4200, 2535, 315},
    {"Drive2", 2880, 4200, 2535, 315},
    {"Label1", 600, 4560, 975, 255},
    {"Label2", 2520, 4560, 855, 255},
    {"Check1", 960, 5040, 3132, 252},
    {"btnBMP", 5760, 3960, 972, 615},
    {"btnAbout", 6840, 3960, 972, 615},
    {"btnAF", 5640, 4680, 972, 615},
    {"btnView", 6840, 4680, 972, 612},
    {"btnExit", 7920, 4680, 972, 615},
}};

namespace {

// A drop-down's height follows its font, so scaling never touches it.
bool IsDropDown(const QString& name) { return name.startsWith(QLatin1String("Drive")); }

// A place being worked out: unrounded pixels.
struct Box {
    double left = 0, top = 0, width = 0, height = 0;
    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
};

} // namespace

MainStart MainStartOf(const StartUpScaling& scaling, QSize client, int outerHeight, double twipsPerPixelX,
    double twipsPerPixelY)
{
    MainStart start;
    start.client = client;
    start.outerHeight = outerHeight;
    for (const DesignPlace& place : kMainDesign) {
        const QString name = QString::fromLatin1(place.name);
        // Rounded to whole pixels before the start-up scaling is applied: 1935 twips at 15 to the
        // pixel are 129 pixels.
        const int width = WholePixelsOf(place.width, twipsPerPixelX);
        const int height = WholePixelsOf(place.height, twipsPerPixelY);
        start.sizes[name] = QSize(scaling.Width(width), IsDropDown(name) ? height : scaling.Height(height));
        start.tops[name] = scaling.Height(WholePixelsOf(place.top, twipsPerPixelY));
    }
    start.fontPoints = scaling.Font(kMainDesignFontPoints);
    return start;
}

WindowLayout MainLayout(QSize client, const MainStart& start)
{
    const SizeRatio ratio = SizeRatio::Between(client, start.client);
    const auto sized = [&](const char* name) {
        // at() throws for a name that is not in the map, so a control sized here needs its entry
        // in kMainDesign.
        const QSize size = start.sizes.at(QString::fromLatin1(name));
        // A drop-down grows down with its font: at ratios of 2 across and 1 down, a height of 21
        // pixels becomes 31.5.
        const double down = IsDropDown(QString::fromLatin1(name)) ? ratio.Font() : ratio.y;
        return Box{0, 0, size.width() * ratio.x, size.height() * down};
    };
    const double gapX = start.gapX * ratio.x;
    const double gapY = start.gapY * ratio.y;
    // The outer height is scaled by the client's ratio, not measured again: 480 at a ratio of 1.5
    // gives 720, and lists of 240.
    const double H = start.outerHeight * ratio.y;

    Box File1 = sized("File1"), File2 = sized("File2"), Dir1 = sized("Dir1"), Dir2 = sized("Dir2");
    Box Drive1 = sized("Drive1"), Drive2 = sized("Drive2"), Label1 = sized("Label1"), Label2 = sized("Label2");
    Box Check1 = sized("Check1"), btnBMP = sized("btnBMP"), btnAbout = sized("btnAbout"), btnAF = sized("btnAF");
    Box btnView = sized("btnView"), btnExit = sized("btnExit");
    Box Picture1{0, 0, start.quickView * ratio.x, start.quickView * ratio.y};
    File1.top = start.tops.at(QStringLiteral("File1")) * ratio.y;
    File2.top = start.tops.at(QStringLiteral("File2")) * ratio.y;

    File1.left = gapX;
    File2.left = File1.Right() + gapX;
    // Replaces the design's height, and must come before Dir1.top, which is taken from File1's
    // bottom edge. The assignments below depend on their order in the same way.
    File1.height = H / 3;
    File2.height = File1.height;
    Dir1.top = File1.Bottom() + gapY;
    Dir1.left = gapX;
    Dir1.height = H / 3;
    // Dir2's own width stands in for Dir1's; both are 1935 twips in the design, which leaves one
    // gap between the columns.
    Dir2.left = Dir1.left + Dir2.width + gapX;
    Dir2.top = File2.Bottom() + gapY;
    Dir2.height = Dir1.height;
    Drive1.top = Dir1.Bottom() + gapY;
    Drive1.left = gapX;
    // The drive lists take the width of the folder lists, so their design width of 2535 twips has
    // no effect. The labels are centred on this width and must follow it.
    Drive1.width = Dir1.width;
    Drive2.top = Dir2.Bottom() + gapY;
    Drive2.left = Dir2.left;
    Drive2.width = Dir2.width;
    Picture1.left = File2.Right() + 4 * gapX;
    Picture1.top = File2.top;
    Label1.left = Drive1.left + Drive1.width / 2 - Label1.width / 2;
    Label1.top = Drive1.Bottom() + 2 * gapY;
    Label2.top = Drive2.Bottom() + 2 * gapY;
    Label2.left = Drive2.left + Drive2.width / 2 - Label2.width / 2;
    // The left edge stands at half the distance from the window's left side to Drive1's right
    // edge: with a gap of 8 and a width of 129, at 68.5.
    Check1.left = (Drive1.left + Drive1.width) / 2;
    Check1.top = Label1.Bottom() + 4 * gapY;
    btnBMP.top = Picture1.Bottom() + 10 * gapY;
    btnBMP.left = Dir2.Right() + 4 * gapX;
    btnAbout.top = btnBMP.top;
    btnAbout.left = btnBMP.Right() + gapX;
    btnAF.top = btnBMP.Bottom() + gapY;
    btnAF.left = btnBMP.left;
    btnView.top = btnAbout.Bottom() + gapY;
    btnView.left = btnAbout.left;
    btnExit.left = btnView.Right() + gapX;
    btnExit.top = btnAbout.top;
    // Two button heights and the gap between the rows: 2 * 41 + 3 = 85 pixels when btnAbout is 41
    // high.
    btnExit.height = 2 * btnAbout.height + gapY;

    const double font = start.fontPoints * ratio.Font();
    WindowLayout layout;
    // Boxes stay in fractions of a pixel up to this call, so one control's rounding does not shift
    // its neighbours.
    const auto place = [&](const char* name, const Box& b) {
        layout.places.push_back({QString::fromLatin1(name), PixelRect(b.left, b.top, b.width, b.height), font});
    };
    place("File1", File1);
    place("File2", File2);
    place("Dir1", Dir1);
    place("Dir2", Dir2);
    place("Drive1", Drive1);
    place("Drive2", Drive2);
    place("Picture1", Picture1);
    place("Label1", Label1);
    place("Label2", Label2);
    place("Check1", Check1);
    place("btnBMP", btnBMP);
    place("btnAbout", btnAbout);
    place("btnAF", btnAF);
    place("btnView", btnView);
    place("btnExit", btnExit);
    return layout;
}
