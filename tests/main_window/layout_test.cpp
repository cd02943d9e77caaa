/*
 * Opens the real main window over a scratch folder, faked services and a made-up screen, then
 * resizes or minimises it and compares where its controls end up. Snapshot::Of reads rectangles
 * and fonts by object name, and the tests hold them against the table of start places, against the
 * layout function worked out on its own, or against another window's snapshot. Start relies on
 * init having set up the folder and services, and ResizeClient lets pending events run before
 * anything is measured. The quick view is compared by pixels, its grabbed image against the same
 * picture drawn straight into memory.
 */
#include "engine/image_surface.h"
#include "engine/texture_picture.h"
#include "forms/screen.h"
#include "forms/shared_values.h"
#include "forms/twips.h"
#include "geometry/main_layout.h"
#include "main_window/main_app.h"
#include "tests/forms/fake_services.h"
#include "tests/temp_folder.h"

#include <QtTest>
#include <map>
#include <memory>

namespace {

// The start layout on an 800 x 600 screen at 15 twips per pixel, where the
// offscreen platform gives the window a 640 x 480 outer size around a
// 636 x 476 client area. Sizes the layout does not set are the design's as
// the load scales them (file list 129 -> 138 wide, captions 17 -> 23 high).
struct Row {
    // Has to equal the widget's objectName, under which Snapshot files it: the tests look it up
    // with map::at, which throws for a name that is not there.
    const char* control;
    QRect rect;
    const char* why;
};
const Row kStartRows[] = {
    {"File1", {8, 11, 138, 160}, "one gap in; a third of the outer height 480"},
    {"File2", {154, 11, 138, 160}, "File1's right 146 + gap"},
    {"Dir1", {8, 174, 138, 160}, "File1's bottom 171 + gap 3; a third of 480"},
    {"Dir2", {154, 174, 138, 160}, "Dir1's left + its own width + gap"},
    {"Drive1", {8, 337, 138, 21}, "Dir1's bottom 334 + 3; Dir1's width; its own height"},
    {"Drive2", {154, 337, 138, 21}, "under Dir2, as wide"},
    {"Label1", {43, 364, 69, 23}, "centred under Drive1 (8 + 69 - 34.5), two gaps below"},
    {"Label2", {193, 364, 61, 23}, "centred under Drive2 (154 + 69 - 30.5)"},
    {"Picture1", {324, 11, 256, 256}, "File2's right 292 + 4 gaps, level with File2; 256 x 256"},
    {"Check1", {73, 399, 223, 23}, "half Drive1's right edge; Label1's bottom 387 + 4 gaps"},
    {"btnBMP", {324, 297, 69, 55}, "Picture1's bottom 267 + 10 gaps; Dir2's right + 4 gaps"},
    {"btnAbout", {401, 297, 69, 55}, "btnBMP's right 393 + gap"},
    {"btnAF", {324, 355, 69, 55}, "btnBMP's bottom 352 + gap"},
    {"btnView", {401, 355, 69, 55}, "btnAbout's bottom + gap"},
    {"btnExit", {478, 297, 69, 113}, "btnView's right 470 + gap; two buttons and a gap high"},
};
// Font checks allow 1e-3 of a point around this, since the scaled size is a rounded figure here
// and a computed one in the window.
constexpr double kStartFont = 9.8848; // 8.25 points as the load scales them

// Where every visible control is and how large its font is.
struct Snapshot {
    // Both maps are keyed by object name, so two snapshots can be compared whole with QCOMPARE,
    // whatever order the controls are listed in.
    std::map<QString, QRect> geometry;
    std::map<QString, double> font;

    static Snapshot Of(const MainApp& window)
    {
        Snapshot s;
        for (const forms::Control& control : window.Controls()) {
            // A control that is no widget has neither place nor font; the cast gives null for it
            // and it is left out.
            if (auto* w = qobject_cast<QWidget*>(control.object())) {
                s.geometry[w->objectName()] = w->geometry();
                s.font[w->objectName()] = w->font().pointSizeF();
            }
        }
        return s;
    }
};

// The window's client area brought to `client`, as a frame drag does.
void ResizeClient(MainApp& window, QSize client)
{
    // Qt holds the new size to the window's minimum, so asking for 1 x 1 gives the minimum size.
    // The events are run at once so that the caller measures the finished layout.
    window.resize(client);
    QCoreApplication::processEvents();
}

// A picture whose every pixel tells its place, as a conversion hands it to the quick view.
TexturePicture PatternPicture()
{
    TexturePicture picture;
    // Column times 5 plus row times 3, kept to a byte: index 515 is column 3 of row 2 and gets 15
    // + 6 = 21. Neighbours differ both ways, so a shifted or transposed drawing shows up.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = static_cast<std::uint8_t>((i % 256) * 5 + (i / 256) * 3);
    // Four bytes a colour, of which three are set, each running differently so that swapped
    // channels are noticed. Entry 40 gets 40, 215 and 280 - 256 = 24.
    for (std::size_t i = 0; i < 256; ++i) {
        picture.colours[4 * i] = static_cast<std::uint8_t>(i);
        picture.colours[4 * i + 1] = static_cast<std::uint8_t>(255 - i);
        picture.colours[4 * i + 2] = static_cast<std::uint8_t>(7 * i);
    }
    return picture;
}

// The expected image for the quick view: the same DrawPicture, but into a surface in memory with
// no widget between. The pixels are copied into a QImage because that is what a grabbed widget can
// be compared with.
QImage Drawn(const TexturePicture& picture, QSize size)
{
    ImageSurface surface(size.width(), size.height());
    DrawPicture(picture, static_cast<DrawTarget&>(surface), size.width(), size.height());
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, surface.Pixel(x, y));
    return image;
}

} // namespace

// QtTest runs init before and cleanup after every test function and every data row, so each starts
// from a new folder, new services and cleared shared values. The windows are locals of the tests
// and are gone before cleanup frees the services they were given.
class LayoutTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<FakeServices> services;

    std::unique_ptr<MainApp> Start(forms::ScreenMetrics screen = {15, 15, 800, 600})
    {
        // The screen is replaced before the window is made, so that construction and Load both run
        // under the wanted metrics.
        forms::OverrideScreen(screen);
        auto window = std::make_unique<MainApp>(*services);
        window->Load();
        window->show();
        // A window that is not exposed in time is no failure here; the result is dropped and the
        // test's own checks decide.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window.get());
        return window;
    }

    // Every control stands where the layout function puts it for the
    // window's present size, with its font.
    static void CheckFollowsTheFunction(const MainApp& window, const WindowLayout& wanted, double font)
    {
        const Snapshot now = Snapshot::Of(window);
        // A failed check returns from this helper only. The failure is recorded, but the calling
        // loop goes on to its next size.
        for (const ControlPlace& place : wanted.places) {
            QCOMPARE(now.geometry.at(place.name), place.rect);
            QVERIFY2(qAbs(now.font.at(place.name) - font) < 1e-3, qPrintable(place.name));
        }
    }

private slots:
    void init()
    {
        folder = std::make_unique<TempFolder>();
        const std::string settings = "C:\\\r\nC:\\\r\n1\r\n"; // no splash
        folder->Write("plovrid.ini", {settings.begin(), settings.end()});
        services = std::make_unique<FakeServices>();
        // The shared values outlive a window, so what the last test left in them is cleared here.
        Shared() = SharedValues{};
    }
    void cleanup()
    {
        services.reset();
        folder.reset();
        forms::OverrideScreen(std::nullopt);
    }

    void startLayoutRowByRow_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("rect");
        // One data row a control, so a failure names the control that is out of place and the
        // others are still checked.
        for (const Row& row : kStartRows)
            QTest::newRow(row.control) << QString::fromLatin1(row.control) << row.rect;
    }
    void startLayoutRowByRow()
    {
        QFETCH(QString, control);
        QFETCH(QRect, rect);
        auto window = Start();
        // Checked first because the list heights are thirds of this 480; with another outer size
        // the whole table would be off.
        QCOMPARE(window->frameGeometry().size(), QSize(640, 480));
        const Snapshot shown = Snapshot::Of(*window);
        QCOMPARE(shown.geometry.at(control), rect);
        QVERIFY(qAbs(shown.font.at(control) - kStartFont) < 1e-3);
    }

    // The function alone gives the same start as the window shows, on any screen.
    void theFunctionIsTheWindowsLayout_data()
    {
        QTest::addColumn<double>("twipsPerPixel");
        QTest::addColumn<QSize>("screen");
        QTest::newRow("800 x 600") << 15.0 << QSize(800, 600);
        QTest::newRow("1280 x 1024") << 15.0 << QSize(1280, 1024);
        QTest::newRow("120 dpi") << 12.0 << QSize(800, 600);
    }
    void theFunctionIsTheWindowsLayout()
    {
        QFETCH(double, twipsPerPixel);
        QFETCH(QSize, screen);
        auto window = Start({twipsPerPixel, twipsPerPixel, screen.width(), screen.height()});
        // What the platform's frame adds around the client area: 4 x 4 where a 640 x 480 window
        // has a 636 x 476 client.
        const QSize frame = window->frameGeometry().size() - window->size();
        const QSize start = window->size();
        QCOMPARE(window->minimumSize(), start);
        // The design's client size is in twips and the scaling wants an outer size in pixels, so
        // it is converted and the frame added.
        const QSize designOuter = QSize(forms::PixelsFromTwipsX(kMainDesignClientWidth),
            forms::PixelsFromTwipsY(kMainDesignClientHeight)) + frame;
        // Screen size relative to 800 x 600: a 1280 x 1024 screen gives 1.6 across and about 1.707
        // down.
        const forms::ScaleFactors factors{static_cast<float>(screen.width() / 800.0), static_cast<float>(screen.height() / 600.0)};
        const MainStart fresh = MainStartOf(StartUpScaling(designOuter, factors, QSize(640, 480), twipsPerPixel, twipsPerPixel),
            start, 480, twipsPerPixel, twipsPerPixel);
        // The last size has other proportions than the start, so width and height are scaled by
        // different factors there.
        for (const QSize size : {start, start * 2, QSize(900, 700)}) {
            ResizeClient(*window, size);
            CheckFollowsTheFunction(*window, MainLayout(size, fresh), fresh.fontPoints * SizeRatio::Between(size, start).Font());
        }
    }

    // Whatever sizes the window went through, a size gives the layout a
    // fresh window gets at that size.
    void anySequenceEndsInTheFreshLayout()
    {
        auto window = Start();
        const QSize start = window->size();
        const Snapshot atStart = Snapshot::Of(*window);
        // Despite its name, half is one and a half times the start: 954 x 714 for a start of 636 x
        // 476.
        const QSize doubled = start * 2, half = QSize(start.width() * 3 / 2, start.height() * 3 / 2);

        // Passes through sizes below the minimum, which end at the start size in that direction,
        // and through a very wide one, before coming back to the start.
        for (const QSize size : {doubled, QSize(1, 1), half, QSize(320, 240), QSize(2000, 500), doubled, half, start})
            ResizeClient(*window, size);
        QCOMPARE(window->size(), start);
        const Snapshot back = Snapshot::Of(*window);
        // Compared exactly, without tolerance: a layout worked out from the previous one would
        // gather rounding errors over the steps and fail here.
        QCOMPARE(back.geometry, atStart.geometry);
        QCOMPARE(back.font, atStart.font);

        for (const QSize size : {doubled, half}) {
            // A tall size comes first, so the window arrives at the tested size from other
            // proportions than the fresh one does.
            ResizeClient(*window, QSize(700, 900));
            ResizeClient(*window, size);
            auto fresh = Start();
            ResizeClient(*fresh, size);
            const Snapshot was = Snapshot::Of(*window), now = Snapshot::Of(*fresh);
            QCOMPARE(was.geometry, now.geometry);
            QCOMPARE(was.font, now.font);
        }
    }

    // Twice the size: every control twice as large and twice as far in, none
    // outside the window and none over another.
    void doubleSizeScalesEverything_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("2 x") << 2.0;
        QTest::newRow("1.5 x") << 1.5;
    }
    void doubleSizeScalesEverything()
    {
        QFETCH(double, factor);
        auto window = Start();
        const Snapshot atStart = Snapshot::Of(*window);
        const QSize size(qRound(window->width() * factor), qRound(window->height() * factor));
        ResizeClient(*window, size);
        const Snapshot scaled = Snapshot::Of(*window);
        const QRect client(QPoint(0, 0), size);
        for (const Row& row : kStartRows) {
            const QString name = QString::fromLatin1(row.control);
            const QRect was = atStart.geometry.at(name), now = scaled.geometry.at(name);
            const QByteArray what = name.toLatin1();
            // One pixel either way is allowed for rounding. Label1 starts at x 43, and 1.5 times
            // that is 64.5, so both 64 and 65 pass.
            QVERIFY2(qAbs(now.x() - was.x() * factor) <= 1 && qAbs(now.y() - was.y() * factor) <= 1, what + " place");
            QVERIFY2(qAbs(now.width() - was.width() * factor) <= 1, what + " width");
            // A drop-down's height follows its font, which follows the mean factor: here the same.
            QVERIFY2(qAbs(now.height() - was.height() * factor) <= 1, what + " height");
            QVERIFY2(qAbs(scaled.font.at(name) - kStartFont * factor) < 1e-3, what + " font");
            QVERIFY2(client.contains(now), what + " leaves the window");
            // Both loops walk the same array, so comparing the name pointers is enough to leave
            // out the row itself.
            for (const Row& other : kStartRows)
                if (other.control != row.control)
                    QVERIFY2(!now.intersects(scaled.geometry.at(QString::fromLatin1(other.control))),
                        what + " overlaps " + other.control);
        }
    }

    void neverSmallerThanTheStart()
    {
        auto window = Start();
        const QSize start = window->size();
        QCOMPARE(window->minimumSize(), start);
        // The last size is wide enough but too low, so the two directions are held to the minimum
        // separately.
        for (const QSize size : {QSize(1, 1), QSize(320, 240), QSize(700, 200)}) {
            ResizeClient(*window, size);
            QVERIFY(window->width() >= start.width() && window->height() >= start.height());
        }
    }

    void minimisedDoesNothingAndRestoredLaysOutTheSame()
    {
        auto window = Start();
        const Snapshot shown = Snapshot::Of(*window);
        const QSize client = window->size();

        window->showMinimized();
        // Some platforms ignore the request or undo it once events run; the state is looked at
        // again after processEvents, and the test is skipped in both cases.
        if (!QTest::qWaitFor([&] { return window->isMinimized(); }, 1000))
            QSKIP("this platform does not minimise windows");
        QCoreApplication::processEvents();
        if (!window->isMinimized())
            QSKIP("this platform restored the window by itself");
        window->Picture1->setGeometry(0, 0, 10, 10); // out of place: only a layout puts it back
        // Red marks the canvas as Picture1's odd place marks the layout: if either changes while
        // minimised, work was done that should wait.
        window->canvas().Image().fill(Qt::red);
        ResizeClient(*window, client * 2);
        QCOMPARE(window->Picture1->geometry(), QRect(0, 0, 10, 10));
        QCOMPARE(window->canvas().Image().pixel(0, 0), QColor(Qt::red).rgb());
        // Back to the old client size, so that the restored window can be compared with the first
        // snapshot.
        ResizeClient(*window, client);

        window->showNormal();
        QTRY_VERIFY(!window->isMinimized());
        // The red has given way to blue, so restoring painted the canvas again as well as laying
        // out the controls.
        QCOMPARE(window->canvas().Image().pixel(0, 0), qRgb(0, 0, 255));
        const Snapshot restored = Snapshot::Of(*window);
        QCOMPARE(restored.geometry, shown.geometry);
        QCOMPARE(restored.font, shown.font);
    }

    // The quick view shows its picture at the quick view's size, drawn once at its own size.
    void quickViewGrowsWithItsPicture()
    {
        auto window = Start();
        const TexturePicture picture = PatternPicture();
        ShowInQuickView(picture, *window->Picture1);
        // The grab is converted to the format Drawn uses, so that the comparison is about the
        // pixels alone.
        QCOMPARE(window->Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32), Drawn(picture, QSize(256, 256)));

        const QSize start = window->size();
        // The middle size stretches the width only: 636 to 954 makes the box 384 x 256, so the
        // picture must follow each direction by its own factor.
        for (const QSize size : {start * 2, QSize(start.width() * 3 / 2, start.height()), start}) {
            ResizeClient(*window, size);
            const QSize box = window->Picture1->size();
            QCOMPARE(box, QSize(qRound(256.0 * size.width() / start.width()), qRound(256.0 * size.height() / start.height())));
            QCOMPARE(window->Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32), Drawn(picture, box));
        }
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
