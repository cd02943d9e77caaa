/*
 * Checks how ResizeControls multiplies the places, sizes and fonts of a form's controls by a
 * horizontal and a vertical factor. Each test builds a fresh Sample, scales it and compares pixel
 * geometry. The screen metrics are replaced before each test and restored after it, so that the
 * twips used to place the controls give the same pixels on every machine.
 */
#include "forms/screen.h"
#include "scaling/resize_controls.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// A window with one control of each kind that scaling treats differently.
class Sample : public forms::Form {
public:
    Sample()
    {
        button = AddControl(new QPushButton(QStringLiteral("Go"), this), "button");
        forms::Control(button).Move(150, 300, 1500, 450); // 10, 20, 100, 30 pixels
        QFont font = button->font();
        font.setPointSizeF(10);
        button->setFont(font);
        combo = AddControl(new QComboBox(this), "combo");
        forms::Control(combo).Move(300, 600, 1200, 345);
        AddControl(new QTimer(this), "timer");
        // A plain QObject, like the timer, has no geometry or font, yet it sits among the controls
        // that scaling walks through.
        AddControl(new QObject(this), "dialog");
        pixelFont = AddControl(new QPushButton(this), "pixelFont"); // sized in pixels: no point size
        QFont pixels = pixelFont->font();
        pixels.setPixelSize(12);
        pixelFont->setFont(pixels);
        forms::Control(pixelFont).Move(0, 0, 300, 300);
        setGeometry(100, 50, 400, 300);
    }
    QPushButton* button;
    QComboBox* combo;
    QPushButton* pixelFont;
};

QRect Geometry(QWidget* w) { return w->geometry(); }

} // namespace

class ResizeControlsTest : public QObject {
    Q_OBJECT

private slots:
    // At 15 twips per pixel, Move(150, 300, ...) lands on pixel (10, 20).
    void init() { forms::OverrideScreen(forms::ScreenMetrics{15, 15, 800, 600}); }
    void cleanup() { forms::OverrideScreen(std::nullopt); }

    void factorOneChangesNothing()
    {
        Sample form;
        const QRect button = Geometry(form.button), combo = Geometry(form.combo), window = form.geometry();
        ResizeControls(1, 1, form, /*ScaleFormItself=*/true);
        QCOMPARE(Geometry(form.button), button);
        QCOMPARE(Geometry(form.combo), combo);
        QCOMPARE(form.button->font().pointSizeF(), 10.0);
        QCOMPARE(form.geometry(), window);
    }

    void scalesPlacesSizesAndFontsByTheMean()
    {
        Sample form;
        ResizeControls(1.6f, 1.7f, form, /*ScaleFormItself=*/false);
        // 10 and 100 times 1.6 give 16 and 160; 20 and 30 times 1.7 give 34 and 51.
        QCOMPARE(Geometry(form.button), QRect(16, 34, 160, 51));
        // The mean of the factors is 1.65, so 10 points become 16.5. The tolerance allows for
        // float factors.
        QVERIFY(qAbs(form.button->font().pointSizeF() - 16.5) < 1e-4);
    }

    void comboBoxKeepsItsHeight()
    {
        Sample form;
        const int height = form.combo->height();
        ResizeControls(2, 3, form, /*ScaleFormItself=*/false);
        // From (20, 40) and 80 pixels wide, the box is moved and widened, but the factor 3 leaves
        // its height alone.
        QCOMPARE(Geometry(form.combo), QRect(40, 120, 160, height));
    }

    void controlsWithoutSizeOrFontArePassedOver()
    {
        Sample form;
        ResizeControls(2, 2, form, /*ScaleFormItself=*/false);
        // The timer and the dialog had nothing to scale; the controls after
        // them and the font-less step of the pixel-font button still ran.
        QCOMPARE(Geometry(form.pixelFont), QRect(0, 0, 40, 40));
        QCOMPARE(form.pixelFont->font().pixelSize(), 12);
    }

    void windowItselfOnlyWithScaleFormItself()
    {
        Sample form;
        const QRect before = form.frameGeometry();
        ResizeControls(2, 1.5f, form, /*ScaleFormItself=*/false);
        QCOMPARE(form.frameGeometry(), before);

        ResizeControls(2, 1.5f, form, /*ScaleFormItself=*/true);
        // The frame's position is scaled along with its size, borders included.
        QCOMPARE(form.frameGeometry(), QRect(before.x() * 2, before.y() * 3 / 2, before.width() * 2, before.height() * 3 / 2));
    }
};

QTEST_MAIN(ResizeControlsTest)
#include "resize_controls_test.moc"
