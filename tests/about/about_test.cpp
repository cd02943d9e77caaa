/*
 * Checks the About window's size, position, closing and picture. The tests that only look at it
 * keep it on the stack, while those that close it allocate it and watch it delete itself. Load
 * comes before any check or show, and the screen is faked before Load, which measures it.
 */
#include "about/about.h"
#include "forms/screen.h"
#include "forms/shared_values.h"

#include <QtTest>

class AboutTest : public QObject {
    Q_OBJECT

private slots:
    // The override is shared by the whole program, so it is lifted after each test and data row.
    void cleanup() { forms::OverrideScreen(std::nullopt); }

    void alwaysTheArtworksSize_data()
    {
        QTest::addColumn<double>("twipsPerPixel");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("800 x 600") << 15.0 << 800 << 600;
        QTest::newRow("640 x 480") << 15.0 << 640 << 480;
        QTest::newRow("1024 x 768") << 15.0 << 1024 << 768;
        QTest::newRow("1280 x 1024 at 120 dpi") << 12.0 << 1280 << 1024;
    }
    void alwaysTheArtworksSize()
    {
        QFETCH(double, twipsPerPixel);
        QFETCH(int, width);
        QFETCH(int, height);
        forms::OverrideScreen(forms::ScreenMetrics{twipsPerPixel, twipsPerPixel, width, height});
        QWidget owner;
        owner.setGeometry(0, 0, 640, 480);
        About about(&owner, {});
        // The window is a local variable, so closing must not delete it.
        about.setAttribute(Qt::WA_DeleteOnClose, false);
        about.Load();
        QCOMPARE(about.frameGeometry().size(), QSize(476, 176));
        // The owner is 640 x 480 at the origin on each row, so a window centred on the faked
        // screen instead would fail here.
        QCOMPARE(about.frameGeometry().center(), owner.frameGeometry().center());
        QCOMPARE(Shared().ScreenPixelsX, std::int16_t(width));
        QVERIFY(about.windowTitle().isEmpty());
        QVERIFY(about.windowFlags() & Qt::FramelessWindowHint);
    }

    void clickAnywhereClosesItAndRepaintsTheQuickView()
    {
        int repaints = 0;
        // The pointer turns null once the window is deleted, which happens later from the event
        // loop; hence the retrying check at the end.
        QPointer<About> about = new About(nullptr, [&repaints] { ++repaints; });
        about->Load();
        about->show();
        QSignalSpy unloaded(about.data(), &forms::Form::Unloaded);
        // Close to the bottom right corner of the 476 x 176 window, away from its middle.
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(470, 170));
        QCOMPARE(unloaded.count(), 1);
        QCOMPARE(repaints, 1);
        QTRY_VERIFY(!about);
    }

    // The keys reach the window without a click first, and close it the way a
    // click does.
    void escapeAndEnterCloseItAsAClickDoes_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }
    void escapeAndEnterCloseItAsAClickDoes()
    {
        QFETCH(int, key);
        int repaints = 0;
        QPointer<About> about = new About(nullptr, [&repaints] { ++repaints; });
        about->Load();
        about->show();
        // Focus may arrive some time after show, and the key goes to whichever widget holds it.
        QTRY_COMPARE(QApplication::focusWidget(), about.data());
        QSignalSpy unloaded(about.data(), &forms::Form::Unloaded);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(unloaded.count(), 1);
        QCOMPARE(repaints, 1);
        QTRY_VERIFY(!about);
    }

    void showsTheArtworkWithTheAeroplanePointer()
    {
        About about(nullptr, {});
        about.setAttribute(Qt::WA_DeleteOnClose, false);
        about.Load();
        QCOMPARE(about.cursor().shape(), Qt::BitmapCursor);
        const QImage shown = about.grab().toImage();
        const QImage art(QStringLiteral(":/about.png"));
        QCOMPARE(art.size(), QSize(476, 176));
        QCOMPARE(shown.pixelColor(100, 60), art.pixelColor(97, 57)); // inside the 3-pixel frame
    }
};

QTEST_MAIN(AboutTest)
#include "about_test.moc"
