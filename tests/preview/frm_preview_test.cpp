/*
 * Drives the preview window through the main window's own controls. Opening it makes one box for
 * each listed texture, up to 12, but the boxes stay blank until the mouse first moves over the
 * window's bare surface. The helpers follow that order: UseTextures sets the list, Open shows the
 * window, MoveOverSurface sets off the drawing, and only then do Centre and Shown have textures to
 * read. The tests check this sequence, then what closing, reopening, resizing and minimising do to
 * the boxes, the button and the painted gradient.
 */
#include "engine/draw_texture.h"
#include "engine/image_surface.h"
#include "forms/twips.h"
#include "preview/frm_preview.h"
#include "tests/main_window/window_fixture.h"

#include <QtTest>

namespace {

// The fixture's texture folder with `count` textures in it, listed.
void UseTextures(WindowFixture& f, int count)
{
    // The fixture already has five textures, so only the rest are written: a count of 7 adds
    // t15.xaf and t16.xaf.
    for (int i = 5; i < count; ++i)
        f.folder.Write("tex/t" + std::to_string(10 + i) + ".xaf", std::vector<std::uint8_t>(kTextureBytes, 9));
    // New files show in the list only after a refresh. A failing QCOMPARE leaves just this helper,
    // and the calling test goes on.
    f.window->File1->Refresh();
    QCOMPARE(f.window->File1->count(), count);
}

// Opens the preview as the View Plane button does, ready for the mouse.
frmPreview& Open(WindowFixture& f)
{
    f.window->OnViewClick();
    frmPreview& preview = *f.window->PreviewWindow();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&preview);
    return preview;
}

// A real movement onto the window's own surface, coming from the button: the
// cursor may rest where an earlier test left it, and resting is no movement.
void MoveOverSurface(frmPreview& preview)
{
    // Starting on the button makes the second move a change of place, whatever the cursor's
    // position was before.
    QTest::mouseMove(preview.btnRoger, QPoint(5, 5));
    QTest::mouseMove(&preview, QPoint(600, 400));
}

QColor Centre(forms::PictureBox* box)
{
    // The middle of a box at its opening size of 160 x 160 pixels.
    return box->canvas().Image().pixelColor(80, 80);
}

// A texture whose every pixel tells its place.
std::vector<std::uint8_t> PatternTexture()
{
    std::vector<std::uint8_t> texture(kTextureBytes);
    // Column times 3 plus row times 7, cut to a byte: i = 612 is column 100 of row 2, so 300 + 14
    // = 314 is stored as 58.
    for (std::size_t i = 0; i < texture.size(); ++i)
        texture[i] = static_cast<std::uint8_t>((i % 256) * 3 + (i / 256) * 7);
    return texture;
}

// Drops error messages, so a failed reference drawing shows only as a picture that differs.
struct SilentReporter : ErrorReporter {
    void ShowCriticalError(std::string_view) override {}
};

// What drawing the texture straight into a box of that size gives.
QImage DrawnAt(const std::string& path, QSize size)
{
    // Goes through the same DrawTexture and palette file, then copies pixel by pixel into a QImage
    // so that the result can be compared with a box's canvas.
    ImageSurface surface(size.width(), size.height());
    SilentReporter reporter;
    DrawTexture(path, surface, "C:\\pal.bin", reporter);
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, surface.Pixel(x, y));
    return image;
}

QImage Shown(forms::PictureBox* box)
{
    // Cut to the box's present size, so that canvas pixels beyond it do not count in a comparison.
    return box->canvas().Image().copy(QRect(QPoint(0, 0), box->size()));
}

// The red of the window's own gradient at row y, in the middle; -1 where the
// pixel is not a shade of red. 255 at the top, falling to 0 at the bottom row.
int GradientRed(frmPreview& preview, int y)
{
    const QColor colour = preview.canvas().Image().pixelColor(preview.width() / 2, y);
    // Black passes as a shade of red too, so the bottom row gives 0 and not -1.
    return colour.green() == 0 && colour.blue() == 0 ? colour.red() : -1;
}

// The client area brought to `size`, as a frame drag does.
void ResizeClient(frmPreview& preview, QSize size)
{
    // Qt holds the size to the window's minimum. The events are processed at once so that the new
    // layout is in place when this returns.
    preview.resize(size);
    QCoreApplication::processEvents();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Each test builds its own WindowFixture, so nothing in the windows carries
// over from one to the next.
class PreviewTest : public QObject {
    Q_OBJECT

private slots:
    void boxesFollowTheTextureList_data()
    {
        QTest::addColumn<int>("textures");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("warnings");
        QTest::newRow("5") << 5 << 5 << 0;
        QTest::newRow("12") << 12 << 12 << 0;
        // One texture past the limit: 12 boxes are still made, and a single warning tells of the
        // rest.
        QTest::newRow("13") << 13 << 12 << 1;
        QTest::newRow("none") << 0 << 0 << 0;
    }
    void boxesFollowTheTextureList()
    {
        QFETCH(int, textures);
        QFETCH(int, boxes);
        QFETCH(int, warnings);
        WindowFixture f;
        if (textures == 0)
            QVERIFY(f.window->Dir1->SetPath("C:\\empty"));
        else
            UseTextures(f, textures);
        frmPreview& preview = *f.window->PreviewWindow();
        f.window->OnViewClick();

        QVERIFY(preview.isVisible());
        QCOMPARE(preview.size(), QSize(640, 550)); // the client area, whatever the frame
        QCOMPARE(static_cast<int>(f.services.messages.size()), warnings);
        if (warnings)
            QCOMPARE(f.services.messages[0], std::string("Warning!: Only 12 textures !"));
        const auto made = preview.findChildren<forms::PictureBox*>();
        QCOMPARE(made.size(), boxes);
        for (int n = 0; n < boxes; ++n) {
            // Box takes a column counted from 1 and a row counted from 0, four boxes to a row: n =
            // 5 is Box(2, 1), placed at (160, 160).
            forms::PictureBox* box = preview.Box(n % 4 + 1, n / 4);
            QVERIFY2(box, qPrintable(QStringLiteral("box %1").arg(n)));
            QCOMPARE(box->geometry(), QRect(n % 4 * 160, n / 4 * 160, 160, 160));
            QCOMPARE(box->toolTip(), f.window->File1->item(n)->text());
        }
        if (boxes == 5) {
            // The name ends in the column and then the row, so Box(1, 1) is 11 and Box(4, 0) is
            // 40.
            QCOMPARE(preview.Box(1, 1)->objectName(), QStringLiteral("cmdPicture11"));
            QCOMPARE(preview.Box(4, 0)->objectName(), QStringLiteral("cmdPicture40"));
        }
    }

    void backToConverterIsCentredNearTheBottom()
    {
        WindowFixture f;
        f.window->OnViewClick();
        const QRect button = f.window->PreviewWindow()->btnRoger->geometry();
        QCOMPARE(button.height(), 25); // 70 pixels less 45 twips, at 15 twips per pixel
        // The top is two button heights above the bottom edge: 550 - 50 = 500, which leaves 25
        // pixels free below the button.
        QCOMPARE(button.y(), 550 - 2 * 25);
        // QRect::center() works in whole pixels, so the middle of the 640 pixel width may be
        // missed by one.
        QVERIFY(qAbs(button.center().x() - 320) <= 1);
    }

    void drawsOnceOnTheFirstMoveOverItsOwnSurface()
    {
        WindowFixture f;
        frmPreview& preview = Open(f);
        QVERIFY(preview.isVisible());
        const QColor blank = Centre(preview.Box(1, 0));

        // Movement over a box or over the button must not start the drawing; only the window's own
        // surface does.
        QTest::mouseMove(preview.Box(2, 0), QPoint(10, 10));
        QTest::mouseMove(preview.btnRoger, QPoint(5, 5));
        QVERIFY(!preview.TexturesDrawn());
        QCOMPARE(Centre(preview.Box(1, 0)), blank);

        MoveOverSurface(preview);
        QVERIFY(preview.TexturesDrawn());
        for (int n = 0; n < 5; ++n)
            QCOMPARE(Centre(preview.Box(n % 4 + 1, n / 4)), WindowFixture::TextureColour(static_cast<std::size_t>(n)));

        // Later movement costs nothing: a box painted over stays painted over.
        preview.Box(1, 0)->canvas().Image().fill(QColor(0x12, 0x34, 0x56));
        QTest::mouseMove(&preview, QPoint(610, 420));
        QCOMPARE(Centre(preview.Box(1, 0)), QColor(0x12, 0x34, 0x56));
    }

    // The drawing's message names the texture as the system writes it.
    void aTextureGoneBeforeTheDrawingIsNamedByItsPath()
    {
        WindowFixture f;
        frmPreview& preview = Open(f);
        // Removed after the boxes were made, so the list still names a file that can no longer be
        // opened.
        std::filesystem::remove(f.folder.Native("tex/b.xaf"));
        MoveOverSurface(preview);
        QVERIFY(preview.TexturesDrawn());
        // One missing file gives two messages, in this order, and none of the other textures may
        // add one.
        QCOMPARE(f.services.messages, (std::vector<std::string>{
            "Critical Error!: Error Creating Texture File (P1-1)" + f.folder.Native("tex/b.xaf"),
            "Critical Error!: Error Reading Texture File (P3-1)"}));
    }

    void showingItAgainWhileOpenChangesNothing()
    {
        WindowFixture f;
        frmPreview& preview = Open(f);
        MoveOverSurface(preview);
        forms::PictureBox* first = preview.Box(1, 0);
        // The list now holds seven textures, yet the open window must keep its five boxes, the
        // very same objects, and stay marked as drawn.
        UseTextures(f, 7);
        f.window->OnViewClick();
        QCOMPARE(preview.findChildren<forms::PictureBox*>().size(), 5);
        QCOMPARE(preview.Box(1, 0), first);
        QVERIFY(preview.TexturesDrawn());
    }

    void aFolderChangeBeforeTheDrawingFillsFromTheNewList()
    {
        WindowFixture f;
        std::filesystem::create_directory(f.folder.Native("other"));
        // The whole file is one palette index, the one the fixture expects to appear as
        // TextureColour(3).
        f.folder.Write("other/only.xaf", std::vector<std::uint8_t>(kTextureBytes, WindowFixture::TextureIndex(3)));
        frmPreview& preview = Open(f);
        const QColor blank = Centre(preview.Box(2, 0));
        // Five boxes now face a list of one file, because the drawing reads the list as it stands
        // at that moment.
        QVERIFY(f.window->Dir1->SetPath("C:\\other"));
        MoveOverSurface(preview);
        QCOMPARE(Centre(preview.Box(1, 0)), WindowFixture::TextureColour(3));
        QCOMPARE(Centre(preview.Box(2, 0)), blank); // beyond the new list: left empty
        QCOMPARE(preview.Box(1, 0)->toolTip(), QStringLiteral("a.xaf")); // named at load
    }

    void closingEitherWayStartsTheNextOpeningAfresh_data()
    {
        QTest::addColumn<bool>("throughTheFrame");
        QTest::newRow("Back to Converter") << false;
        QTest::newRow("the window's frame") << true;
    }
    void closingEitherWayStartsTheNextOpeningAfresh()
    {
        QFETCH(bool, throughTheFrame);
        WindowFixture f;
        frmPreview& preview = Open(f);
        MoveOverSurface(preview);
        QVERIFY(preview.TexturesDrawn());
        if (throughTheFrame)
            preview.close();
        else
            preview.btnRoger->click();
        QVERIFY(!preview.isVisible());
        QVERIFY(!preview.TexturesDrawn());
        // The boxes may go only when the event loop runs, so this waits for them instead of
        // checking at once.
        QTRY_COMPARE(preview.findChildren<forms::PictureBox*>().size(), 0);

        // One texture more than before, so that boxes kept from the first opening would show in
        // the count.
        UseTextures(f, 6);
        Open(f);
        QCOMPARE(preview.findChildren<forms::PictureBox*>().size(), 6);
        MoveOverSurface(preview);
        QCOMPARE(Centre(preview.Box(1, 0)), WindowFixture::TextureColour(0));
        // If the five old boxes were still registered, this would be 12.
        QCOMPARE(preview.Controls().size(), std::size_t(7)); // the button and six boxes
    }

    // The boxes grow and shrink with the window and show their textures at
    // their size, from memory: the files are gone before the first resize.
    void boxesAndButtonFollowTheSize()
    {
        WindowFixture f;
        // A texture of one colour would look the same at every scale; the pattern shows a wrong
        // one.
        f.folder.Write("tex/a.xaf", PatternTexture());
        const std::string path = "C:\\tex\\a.xaf";
        frmPreview& preview = Open(f);
        MoveOverSurface(preview);
        QVERIFY(preview.TexturesDrawn());
        forms::PictureBox* first = preview.Box(1, 0);
        QCOMPARE(Shown(first), DrawnAt(path, QSize(160, 160)));
        const QRect button = preview.btnRoger->geometry();
        const QSize start = preview.size();
        QCOMPARE(preview.minimumSize(), start);

        // From 640 x 550, doubled gives boxes of 320 x 320, and wide stretches only the width,
        // giving 240 x 160.
        const QSize doubled = start * 2, wide(start.width() * 3 / 2, start.height());
        // The reference pictures must be drawn now, while the file still exists. QSize has no
        // ordering of its own, so the map compares widths and then heights.
        const std::map<QSize, QImage, bool (*)(const QSize&, const QSize&)> wanted(
            {{QSize(320, 320), DrawnAt(path, QSize(320, 320))}, {QSize(240, 160), DrawnAt(path, QSize(240, 160))},
                {QSize(160, 160), DrawnAt(path, QSize(160, 160))}},
            [](const QSize& a, const QSize& b) { return std::pair(a.width(), a.height()) < std::pair(b.width(), b.height()); });
        std::filesystem::remove_all(f.folder.Native("tex"));

        // QSize(1, 1) is held at the minimum, which is the opening size. The second doubling comes
        // after that shrink, so detail lost by scaling an already reduced picture would show.
        for (const QSize size : {doubled, wide, QSize(1, 1), doubled, start}) {
            ResizeClient(preview, size);
            // The factors come from the size the window really got, not from the one asked for.
            const QSize now = preview.size();
            const double x = double(now.width()) / start.width(), y = double(now.height()) / start.height();
            const QByteArray what = QByteArray::number(now.width()) + " x " + QByteArray::number(now.height());
            QVERIFY2(now.width() >= start.width() && now.height() >= start.height(), what);
            for (int n = 0; n < 5; ++n) {
                const QRect box = preview.Box(n % 4 + 1, n / 4)->geometry();
                // Place and size are each rounded from the opening layout, so errors do not add up
                // over several resizes. At the wide size, n = 5 gives x 240, y 160, width 240,
                // height 160.
                QCOMPARE(box, QRect(qRound(n % 4 * 160 * x), qRound(n / 4 * 160 * y), qRound(160 * x), qRound(160 * y)));
            }
            // at() throws when the box has a size other than the three prepared above.
            QCOMPARE(Shown(first), wanted.at(first->size()));
            const QRect roger = preview.btnRoger->geometry();
            QVERIFY2(QRect(QPoint(0, 0), now).contains(roger), what + " button outside");
            QVERIFY2(qAbs(roger.height() - 25 * y) <= 1, what + " button height");
            QVERIFY2(qAbs(roger.center().x() - 320 * x) <= 1, what + " button not centred");
            // Five textures fill two rows, so Box(1, 1) is the lowest box the button could cover.
            QVERIFY2(!roger.intersects(preview.Box(1, 1)->geometry()), what + " button over the boxes");
        }
        QCOMPARE(preview.btnRoger->geometry(), button);
    }

    // Each opening starts as the first did, at the same place and size, frame
    // included, however the last one was left and closed.
    void everyOpeningStartsAlike_data()
    {
        QTest::addColumn<QString>("leftAs");
        QTest::addColumn<bool>("throughTheFrame");
        QTest::newRow("untouched, Back to Converter") << "untouched" << false;
        QTest::newRow("moved, Back to Converter") << "moved" << false;
        QTest::newRow("resized, the frame") << "resized" << true;
        QTest::newRow("moved and resized, the frame") << "moved and resized" << true;
        QTest::newRow("maximised, Back to Converter") << "maximised" << false;
        QTest::newRow("maximised, the frame") << "maximised" << true;
    }
    void everyOpeningStartsAlike()
    {
        QFETCH(QString, leftAs);
        QFETCH(bool, throughTheFrame);
        WindowFixture f;
        // Scale factors other than 1, so that scaling a moved window again would show.
        forms::OverrideScreen(forms::ScreenMetrics{15, 15, 1280, 1024});
        frmPreview& preview = Open(f);
        const QRect frame = preview.frameGeometry();
        QCOMPARE(frame.topLeft(), QPoint(0, 0));
        QCOMPARE(preview.size(), QSize(640, 550));
        const QRect button = preview.btnRoger->geometry();
        const double font = preview.btnRoger->font().pointSizeF();
        QCOMPARE(GradientRed(preview, 0), 255);
        QCOMPARE(GradientRed(preview, 549), 0);

        // The offsets grow with the opening, so no two rounds leave the window alike: the second
        // moves it by (180, 140), the third by (270, 210).
        for (int opening = 2; opening <= 4; ++opening) {
            // Matched by part of the text, so that "moved and resized" takes both branches.
            if (leftAs.contains(QLatin1String("moved")))
                preview.move(frame.topLeft() + QPoint(90, 70) * opening);
            if (leftAs.contains(QLatin1String("resized")))
                ResizeClient(preview, preview.size() + QSize(100, 60) * opening);
            if (leftAs == QLatin1String("maximised")) {
                preview.showMaximized();
                // The window system may maximise the window a little later, so this waits for the
                // state.
                QTRY_VERIFY(preview.isMaximized());
            }
            QCoreApplication::processEvents();
            if (throughTheFrame)
                preview.close();
            else
                preview.btnRoger->click();
            QVERIFY(!preview.isVisible());

            Open(f);
            const QByteArray what = "opening " + QByteArray::number(opening);
            QVERIFY2(!preview.isMaximized(), what);
            QCOMPARE(preview.frameGeometry(), frame);
            QCOMPARE(preview.size(), QSize(640, 550));
            QCOMPARE(preview.btnRoger->geometry(), button);
            QCOMPARE(preview.btnRoger->font().pointSizeF(), font);
            QCOMPARE(preview.Box(1, 0)->geometry(), QRect(0, 0, 160, 160));
            // Painted for the size it opens at, not one it passed through.
            QCOMPARE(GradientRed(preview, 0), 255);
            // Row 549 is the last of 550. A gradient painted for a taller window would not have
            // reached 0 here.
            QCOMPARE(GradientRed(preview, 549), 0);
        }
    }

    void aMinimisedMainWindowStopsTheLayout()
    {
        WindowFixture f;
        frmPreview& preview = *f.window->PreviewWindow();
        f.window->OnViewClick();
        f.window->showMinimized();
        if (!f.window->isMinimized())
            QSKIP("this platform does not minimise windows");
        const QRect button = preview.btnRoger->geometry();
        // A new height would otherwise move the button, as it follows the window's size; here the
        // layout must be skipped.
        preview.SetHeight(forms::TwipsFromPixelsY(600));
        QCOMPARE(preview.btnRoger->geometry(), button);
    }
};

// The test class is declared in a source file, not a header, so the moc output for it has to be
// included below.
QTEST_MAIN(PreviewTest)
#include "frm_preview_test.moc"
