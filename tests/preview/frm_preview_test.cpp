#include "forms/twips.h"
#include "preview/frm_preview.h"
#include "tests/main_window/window_fixture.h"

#include <QtTest>

namespace {

// The fixture's texture folder with `count` textures in it, listed.
void UseTextures(WindowFixture& f, int count)
{
    for (int i = 5; i < count; ++i)
        f.folder.Write("tex/t" + std::to_string(10 + i) + ".xaf", std::vector<std::uint8_t>(kTextureBytes, 9));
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
    QTest::mouseMove(preview.btnRoger, QPoint(5, 5));
    QTest::mouseMove(&preview, QPoint(600, 400));
}

QColor Centre(forms::PictureBox* box)
{
    return box->canvas().Image().pixelColor(80, 80);
}

} // namespace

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
        QCOMPARE(preview.frameGeometry().size(), QSize(640, 550));
        QCOMPARE(static_cast<int>(f.services.messages.size()), warnings);
        if (warnings)
            QCOMPARE(f.services.messages[0], std::string("Warning!: Only 12 textures !"));
        const auto made = preview.findChildren<forms::PictureBox*>();
        QCOMPARE(made.size(), boxes);
        for (int n = 0; n < boxes; ++n) {
            forms::PictureBox* box = preview.Box(n % 4 + 1, n / 4);
            QVERIFY2(box, qPrintable(QStringLiteral("box %1").arg(n)));
            QCOMPARE(box->geometry(), QRect(n % 4 * 160, n / 4 * 160, 160, 160));
            QCOMPARE(box->toolTip(), f.window->File1->item(n)->text());
        }
        if (boxes == 5) {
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
        QCOMPARE(button.y(), 550 - 2 * 25);
        QVERIFY(qAbs(button.center().x() - 320) <= 1);
    }

    void drawsOnceOnTheFirstMoveOverItsOwnSurface()
    {
        WindowFixture f;
        frmPreview& preview = Open(f);
        QVERIFY(preview.isVisible());
        const QColor blank = Centre(preview.Box(1, 0));

        QTest::mouseMove(preview.Box(2, 0), QPoint(10, 10));
        QTest::mouseMove(preview.btnRoger, QPoint(5, 5));
        QVERIFY(!preview.TexturesDrawn());
        QCOMPARE(Centre(preview.Box(1, 0)), blank);

        MoveOverSurface(preview);
        QVERIFY(preview.TexturesDrawn());
        for (int n = 0; n < 5; ++n)
            QCOMPARE(Centre(preview.Box(n % 4 + 1, n / 4)), WindowFixture::TextureColour(static_cast<std::size_t>(n)));

        // Later movement costs nothing: a box painted over stays painted over.
        preview.Box(1, 0)->canvas().FillBox(0, 0, 3000, 3000, 0x123456);
        QTest::mouseMove(&preview, QPoint(610, 420));
        QCOMPARE(Centre(preview.Box(1, 0)), QColor(0x12, 0x34, 0x56));
    }

    void showingItAgainWhileOpenChangesNothing()
    {
        WindowFixture f;
        frmPreview& preview = Open(f);
        MoveOverSurface(preview);
        forms::PictureBox* first = preview.Box(1, 0);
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
        f.folder.Write("other/only.xaf", std::vector<std::uint8_t>(kTextureBytes, WindowFixture::TextureIndex(3)));
        frmPreview& preview = Open(f);
        const QColor blank = Centre(preview.Box(2, 0));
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
        QTRY_COMPARE(preview.findChildren<forms::PictureBox*>().size(), 0);

        UseTextures(f, 6);
        Open(f);
        QCOMPARE(preview.findChildren<forms::PictureBox*>().size(), 6);
        MoveOverSurface(preview);
        QCOMPARE(Centre(preview.Box(1, 0)), WindowFixture::TextureColour(0));
        QCOMPARE(preview.Controls().size(), std::size_t(7)); // the button and six boxes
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
        preview.SetHeight(forms::TwipsFromPixelsY(600));
        QCOMPARE(preview.btnRoger->geometry(), button);
    }
};

QTEST_MAIN(PreviewTest)
#include "frm_preview_test.moc"
