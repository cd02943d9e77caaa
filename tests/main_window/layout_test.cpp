#include "forms/screen.h"
#include "forms/shared_values.h"
#include "forms/twips.h"
#include "main_window/main_app.h"
#include "tests/forms/fake_services.h"
#include "tests/temp_folder.h"

#include <QtTest>
#include <map>
#include <memory>

namespace {

constexpr int kGapYPixels = 3;

// Where every visible control is and how large its font is.
struct Snapshot {
    std::map<QString, QRect> geometry;
    std::map<QString, double> font;

    static Snapshot Of(const MainApp& window)
    {
        Snapshot s;
        for (const forms::Control& control : window.Controls()) {
            if (auto* w = qobject_cast<QWidget*>(control.object())) {
                s.geometry[w->objectName()] = w->geometry();
                s.font[w->objectName()] = w->font().pointSizeF();
            }
        }
        return s;
    }
};

// Resizes the window's outer frame through its own calls, as the program does.
void ResizeOuter(MainApp& window, int width, int height)
{
    window.Move(window.Left(), window.Top(), forms::TwipsFromPixelsX(width), forms::TwipsFromPixelsY(height));
}

// Brings the window to the size with a run that only lays out. The run needs
// a real change of size, so the window is first moved off the size, by a run
// that only lays out too: neither changes the size the window remembers.
void LayOutAt(MainApp& window, int width, int height)
{
    Shared().InitialResizeDone = false;
    ResizeOuter(window, width + 1, height + 1);
    Shared().InitialResizeDone = false;
    ResizeOuter(window, width, height);
    QVERIFY2(Shared().InitialResizeDone, "no resize run");
}

// Every control after a run that scaled `before` by `factor` across (and by 1
// down): places and widths within a pixel of rounding, fonts by the mean.
void CheckScaledAcross(const Snapshot& before, const Snapshot& after, double factor)
{
    for (const auto& [name, was] : before.geometry) {
        const QRect now = after.geometry.at(name);
        const QByteArray what = name.toLatin1();
        QVERIFY2(qAbs(now.x() - was.x() * factor) <= 1, what + " left");
        QVERIFY2(qAbs(now.width() - was.width() * factor) <= 1, what + " width");
        QVERIFY2(now.y() == was.y(), what + " top");
        QVERIFY2(now.height() == was.height(), what + " height");
        const double font = after.font.at(name);
        const double wantFont = before.font.at(name) * (factor + 1) / 2;
        QVERIFY2(qAbs(font - wantFont) < 1e-3, what + " font " + QByteArray::number(font) + " not "
            + QByteArray::number(wantFont));
    }
}

// Counts the resize events a widget receives.
class ResizeCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++count;
        return false;
    }
};

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<FakeServices> services;

    std::unique_ptr<MainApp> Start(forms::ScreenMetrics screen = {15, 15, 800, 600})
    {
        forms::OverrideScreen(screen);
        auto window = std::make_unique<MainApp>(*services);
        window->Load();
        return window;
    }

private slots:
    void init()
    {
        folder = std::make_unique<TempFolder>();
        const std::string settings = "C:\\\r\nC:\\\r\n1\r\n"; // no splash
        folder->Write("plovrid.ini", {settings.begin(), settings.end()});
        services = std::make_unique<FakeServices>();
        Shared() = SharedValues{};
    }
    void cleanup()
    {
        services.reset();
        folder.reset();
        forms::OverrideScreen(std::nullopt);
    }

    void layoutPlacesTheControls_data()
    {
        QTest::addColumn<double>("twipsPerPixel");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("outer");
        QTest::newRow("640 x 480") << 15.0 << QSize(800, 600) << QSize(640, 480);
        QTest::newRow("tall") << 15.0 << QSize(800, 600) << QSize(640, 720);
        QTest::newRow("height not divisible by 3") << 15.0 << QSize(800, 600) << QSize(700, 301);
        QTest::newRow("120 dpi") << 12.0 << QSize(800, 600) << QSize(640, 480);
        QTest::newRow("1024 x 768 screen") << 15.0 << QSize(1024, 768) << QSize(900, 640);
    }
    void layoutPlacesTheControls()
    {
        QFETCH(double, twipsPerPixel);
        QFETCH(QSize, screen);
        QFETCH(QSize, outer);
        auto window = Start({twipsPerPixel, twipsPerPixel, screen.width(), screen.height()});
        LayOutAt(*window, outer.width(), outer.height());
        QCOMPARE(window->frameGeometry().size(), outer);

        const int third = qRound(outer.height() / 3.0);
        for (QWidget* list : std::initializer_list<QWidget*>{window->File1, window->File2, window->Dir1, window->Dir2})
            QCOMPARE(list->height(), third);
        QCOMPARE(window->Picture1->size(), QSize(256, 256));
        QCOMPARE(window->btnExit->height(), 2 * window->btnAbout->height() + kGapYPixels);
        QCOMPARE(window->btnExit->y(), window->btnAbout->y());
    }

    // A run after the first lays out, then scales by the change of the outer
    // size since the last such run. The layout ignores the width, so a
    // layout-only run at any width with the same height shows what the next
    // run lays out before it scales.
    void laterRunsScaleByTheChangeOfSize_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("then");
        QTest::newRow("wider") << 640 << 800 << 880;
        QTest::newRow("narrower") << 640 << 480 << 600;
        QTest::newRow("uneven ratio") << 700 << 910 << 650;
    }
    void laterRunsScaleByTheChangeOfSize()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, then);
        auto window = Start();
        const int height = window->frameGeometry().height();
        ResizeOuter(*window, from + 1, height);
        ResizeOuter(*window, from, height); // a full run here remembers `from`

        const int elsewhere = std::max({from, to, then}) + 16;
        LayOutAt(*window, elsewhere, height);
        const Snapshot laidOut = Snapshot::Of(*window);
        ResizeOuter(*window, to, height);
        CheckScaledAcross(laidOut, Snapshot::Of(*window), double(to) / from);
        if (QTest::currentTestFailed())
            return;

        // The run remembered `to`; the layout-only run in between did not count.
        LayOutAt(*window, elsewhere, height);
        const Snapshot laidOutAgain = Snapshot::Of(*window);
        ResizeOuter(*window, then, height);
        CheckScaledAcross(laidOutAgain, Snapshot::Of(*window), double(then) / to);
    }

    void minimisedDoesNothingAndRestoredLaysOutUnscaled()
    {
        auto window = Start();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Showing ran the resize code at the remembered size: a layout nothing scales.
        QCOMPARE(window->Picture1->size(), QSize(256, 256));
        const QSize outer = window->frameGeometry().size();
        const Snapshot shown = Snapshot::Of(*window);
        window->Picture1->setGeometry(0, 0, 10, 10); // out of place: a layout puts it back
        window->canvas().Image().fill(Qt::red);

        window->showMinimized();
        if (!QTest::qWaitFor([&] { return window->isMinimized(); }, 1000))
            QSKIP("this platform does not minimise windows");
        QCoreApplication::processEvents();
        if (!window->isMinimized())
            QSKIP("this platform restored the window by itself");

        // A change of size while minimised runs the resize code, which must keep out.
        Shared().InitialResizeDone = false;
        ResizeCounter resizes;
        window->installEventFilter(&resizes);
        ResizeOuter(*window, outer.width() + 40, outer.height());
        ResizeOuter(*window, outer.width(), outer.height());
        QCoreApplication::processEvents();
        window->removeEventFilter(&resizes);
        QVERIFY2(resizes.count > 0, "no resize reached the minimised window");
        QVERIFY(!Shared().InitialResizeDone);
        QCOMPARE(window->Picture1->geometry(), QRect(0, 0, 10, 10));
        QCOMPARE(window->canvas().Image().pixel(0, 0), QColor(Qt::red).rgb());

        Shared().InitialResizeDone = true;
        window->showNormal();
        QTRY_VERIFY(!window->isMinimized());
        QCOMPARE(window->frameGeometry().size(), outer);
        QCOMPARE(window->Picture1->size(), QSize(256, 256));
        QCOMPARE(window->canvas().Image().pixel(0, 0), qRgb(0, 0, 255));
        const Snapshot restored = Snapshot::Of(*window);
        QCOMPARE(restored.geometry, shown.geometry);
        QCOMPARE(restored.font, shown.font);
    }

    void aboutBoxLeavesTheNextRunLayoutOnly()
    {
        auto window = Start();
        const QSize outer = window->frameGeometry().size();
        QVERIFY(Shared().InitialResizeDone);
        window->OnAboutClick();
        QPointer<About> about = window->AboutWindow();
        QVERIFY(about);
        about->Unload();
        QTRY_VERIFY(!about);

        const Snapshot before = Snapshot::Of(*window);
        ResizeOuter(*window, outer.width() + 160, outer.height());
        QVERIFY(Shared().InitialResizeDone);
        const Snapshot after = Snapshot::Of(*window);
        QCOMPARE(window->Picture1->size(), QSize(256, 256));
        QCOMPARE(after.font, before.font);
        QCOMPARE(after.geometry.at("File1").width(), before.geometry.at("File1").width());
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
