/*
 * Draws colour ramps with Fade and checks the pixels it leaves on the persistent image of a form
 * or a picture box. A ramp has 256 bands, so on sides that are whole multiples of 256 the expected
 * colour is computed from the position; for other sizes, where band edges are rounded, the whole
 * image is compared with a stored picture. Each test first fills the image with a colour that a
 * ramp cannot contain, so that a pixel Fade skipped counts as a mismatch.
 */
#include "fade/fade.h"
#include "forms/form.h"
#include "forms/picture_box.h"
#include "forms/screen.h"

#include <QtTest>
#include <set>

namespace {

// Fade never gives this colour: its channels are either equal or zero.
constexpr QRgb kUntouched = 0xFF010203u;

// Band 0 starts the ramp and band 255 ends it: blue from light to dark gives 255 - 100 = 155 for
// band 100. A channel that is switched off stays 0.
QRgb RampColour(int band, bool red, bool green, bool blue, bool lightToDark)
{
    const int level = lightToDark ? 255 - band : band;
    return qRgb(red ? level : 0, green ? level : 0, blue ? level : 0);
}

// The first pixel of the client area that differs from `expected(x, y)`, or
// nothing when all agree.
template<typename Expected>
QString FirstMismatch(const QImage& image, QSize client, Expected expected)
{
    // `client` may be smaller than the image but not larger, as pixels outside it cannot be read.
    // Rows are scanned from the top, so the report names the topmost difference.
    for (int y = 0; y < client.height(); ++y) {
        for (int x = 0; x < client.width(); ++x) {
            // Forces the alpha to opaque, so that a colour given without it still equals what an
            // RGB32 image returns.
            const QRgb want = expected(x, y) | 0xFF000000u;
            const QRgb got = image.pixel(x, y);
            if (got != want)
                return QStringLiteral("(%1, %2) is #%3, not #%4")
                    .arg(x).arg(y).arg(got & 0xFFFFFF, 6, 16, QChar('0')).arg(want & 0xFFFFFF, 6, 16, QChar('0'));
        }
    }
    return {};
}

} // namespace

class FadeTest : public QObject {
    Q_OBJECT

private slots:
    // Fixed screen figures keep the tests independent of the real display; Qt Test runs this
    // before each test and each data row, and cleanup() lifts it again.
    void init() { forms::OverrideScreen(forms::ScreenMetrics{15, 15, 800, 600}); }
    void cleanup() { forms::OverrideScreen(std::nullopt); }

    // What the main window draws behind its controls.
    void mainWindowGradientRunsFromBlueToBlack()
    {
        forms::Form form;
        form.resize(300, 512);
        QImage& image = form.canvas().Image();
        image.fill(kUntouched);
        Fade(form.canvas(), false, false, true, true, false, true);

        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(299, 1), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(0, 510), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(299, 511), qRgb(0, 0, 0));
        // With 512 rows each band is two rows high and both must agree: band 100 covers rows 200
        // and 201, with blue at 155. The list includes the neighbours of both ends and the two
        // bands around the middle.
        for (int band : {1, 2, 100, 127, 128, 200, 254}) {
            for (int row : {2 * band, 2 * band + 1})
                for (int x : {0, 150, 299})
                    QCOMPARE(image.pixel(x, row), qRgb(0, 0, 255 - band));
        }
        std::set<QRgb> colours;
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 300; ++x)
                colours.insert(image.pixel(x, y));
        // One colour for each band: a missing band would lower the count and an unpainted pixel
        // would raise it.
        QCOMPARE(colours.size(), std::size_t(256));
    }

    // Every pixel of the client area, on surfaces whose sides are whole
    // multiples of the 256 bands.
    void rampCoversTheSurface_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("green");
        QTest::addColumn<bool>("blue");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("lightToDark");
        QTest::newRow("blue down, 2-pixel bands") << QSize(300, 512) << false << false << true << true << false << true;
        QTest::newRow("blue up") << QSize(300, 512) << false << false << true << true << false << false;
        QTest::newRow("grey, 1-pixel bands") << QSize(100, 256) << true << true << true << true << false << true;
        QTest::newRow("yellow, 4-pixel bands") << QSize(64, 1024) << true << true << false << true << false << true;
        // With no channel on, Fade must still paint: black has to replace the fill colour.
        QTest::newRow("no channel is black") << QSize(300, 512) << false << false << false << true << false << true;
        QTest::newRow("red across") << QSize(512, 100) << true << false << false << false << true << true;
        QTest::newRow("green across, dark to light") << QSize(768, 50) << false << true << false << false << true << false;
        QTest::newRow("both ways") << QSize(512, 256) << false << false << true << true << true << true;
        QTest::newRow("both ways, dark to light") << QSize(256, 512) << true << false << true << true << true << false;
    }
    void rampCoversTheSurface()
    {
        QFETCH(QSize, size);
        QFETCH(bool, red);
        QFETCH(bool, green);
        QFETCH(bool, blue);
        QFETCH(bool, vertical);
        QFETCH(bool, horizontal);
        QFETCH(bool, lightToDark);
        forms::PictureBox box(nullptr);
        box.resize(size);
        box.canvas().Image().fill(kUntouched);
        Fade(box.canvas(), red, green, blue, vertical, horizontal, lightToDark);

        // Each direction's bands are drawn in turn, so a point shows the later
        // of its row's band and its column's band.
        const auto expected = [&](int x, int y) {
            // A direction that is off counts as band 0 and so cannot win the maximum. On 512 by
            // 256, point (300, 40) lies in row band 40 and column band 150; 150 wins, giving blue
            // 255 - 150 = 105.
            const int rowBand = vertical ? y * 256 / size.height() : 0;
            const int columnBand = horizontal ? x * 256 / size.width() : 0;
            return RampColour(std::max(rowBand, columnBand), red, green, blue, lightToDark);
        };
        QCOMPARE(FirstMismatch(box.canvas().Image(), size, expected), QString());
    }

    // Any size, the windows' own among them: every pixel of the persistent
    // image as the gradient was first drawn, band edges rounded as they were.
    // A surface that shrank keeps an image of its largest size.
    void sameAsTheReference_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QSize>("largest");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("green");
        QTest::addColumn<bool>("blue");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<bool>("lightToDark");
        // A default QSize is invalid, which tells the test to leave out the larger first size.
        const QSize none;
        QTest::newRow("main window at the start") << "main_start" << none << QSize(636, 476) << false << false << true << true << false << true;
        QTest::newRow("main window 900 x 700") << "main_900x700" << none << QSize(900, 700) << false << false << true << true << false << true;
        QTest::newRow("preview at the start") << "preview_start" << none << QSize(640, 550) << true << false << false << true << false << true;
        QTest::newRow("preview, twice") << "preview_double" << none << QSize(1280, 1100) << true << false << false << true << false << true;
        QTest::newRow("fewer rows than bands") << "few_rows" << none << QSize(7, 3) << false << false << true << true << false << true;
        QTest::newRow("one pixel") << "one_pixel" << none << QSize(1, 1) << true << true << true << true << false << true;
        QTest::newRow("across, odd width") << "across_odd" << none << QSize(257, 31) << false << true << false << false << true << false;
        QTest::newRow("both ways, odd sizes") << "both_odd" << none << QSize(333, 301) << true << true << true << true << true << false;
        QTest::newRow("shrunk, down") << "shrunk_down" << QSize(400, 300) << QSize(201, 149) << false << false << true << true << false << true;
        QTest::newRow("shrunk, both ways") << "shrunk_both" << QSize(300, 300) << QSize(123, 77) << true << false << true << true << true << true;
    }
    void sameAsTheReference()
    {
        QFETCH(QString, reference);
        QFETCH(QSize, largest);
        QFETCH(QSize, size);
        QFETCH(bool, red);
        QFETCH(bool, green);
        QFETCH(bool, blue);
        QFETCH(bool, vertical);
        QFETCH(bool, horizontal);
        QFETCH(bool, lightToDark);
        forms::PictureBox box(nullptr);
        // Growing to the largest size first makes the image keep that size when the box shrinks.
        if (largest.isValid()) {
            box.resize(largest);
            box.canvas().Image().fill(kUntouched);
        }
        box.resize(size);
        // Refills the whole kept image, so that the comparison also sees what Fade does beyond the
        // new size.
        box.canvas().Image().fill(kUntouched);
        Fade(box.canvas(), red, green, blue, vertical, horizontal, lightToDark);

        const QImage drawn = box.canvas().Image();
        const QImage wanted = QImage(":/fade/reference/" + reference + ".png").convertToFormat(QImage::Format_RGB32);
        // Must come before the pixels: it stops the test when the sizes differ or the reference
        // did not load, and so keeps the scan inside both images.
        QCOMPARE(drawn.size(), wanted.size());
        QCOMPARE(FirstMismatch(drawn, drawn.size(), [&](int x, int y) { return wanted.pixel(x, y); }), QString());
    }
};

// Provides the main function with the application object that widgets need; the .moc include below
// is needed because the Q_OBJECT class stands in a source file.
QTEST_MAIN(FadeTest)
#include "fade_test.moc"
