// The bitmap list's "Convert to AF with colour remapping", chosen from the
// popped-up menu with the mouse, on pictures Qt writes in a scratch folder.

#include "context_menu/frm_bar.h"
#include "context_menu/remap_command.h"
#include "forms/shared_values.h"
#include "tests/forms/fake_services.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"
#ifdef _WIN32
#include "tests/recycle_bin.h"
#endif

#include <QtTest>

#include <fstream>
#include <memory>

namespace {

// Palette entry i: red 128, green 255 - i, blue i; all distinct.
QRgb PaletteColour(int i)
{
    return qRgb(128, 255 - i, i);
}

std::vector<std::uint8_t> PaletteBytes()
{
    std::vector<std::uint8_t> bytes(1024);
    for (int i = 0; i < 256; ++i) {
        bytes[4 * i] = static_cast<std::uint8_t>(qBlue(PaletteColour(i)));
        bytes[4 * i + 1] = static_cast<std::uint8_t>(qGreen(PaletteColour(i)));
        bytes[4 * i + 2] = static_cast<std::uint8_t>(qRed(PaletteColour(i)));
    }
    return bytes;
}

// Picture pixel (x, y) shows palette entry (x + 3y) % 256.
int EntryAt(int x, int y)
{
    return (x + 3 * y) % 256;
}

// The texture of that picture: bottom row first.
std::vector<std::uint8_t> ExpectedTexture()
{
    std::vector<std::uint8_t> texture(65536);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            texture[static_cast<std::size_t>(255 - y) * 256 + x] = static_cast<std::uint8_t>(EntryAt(x, y));
    return texture;
}

// C:\tex for textures, C:\bmp with four pictures, C:\empty, and the palette in
// the program's folder C:\:
//   a.xaf.bmp  8-bit, the palette's colours in reverse order
//   b.xaf.png  true colour, one pixel a step off its palette colour
//   c.xaf.bmp  100 x 100
//   d.xaf.bmp  as a.xaf.bmp, never selected
class RemapFixture {
public:
    RemapFixture()
    {
        for (const char* sub : {"tex", "bmp", "empty"})
            std::filesystem::create_directory(folder.Native(sub));
        folder.Write("pal.bin", PaletteBytes());
        Shared() = SharedValues{};
        Shared().AppFolder = "C:\\";
        Shared().PaletteFile = "C:\\pal.bin";

        QImage indexed(256, 256, QImage::Format_Indexed8);
        QList<QRgb> reversed;
        for (int i = 0; i < 256; ++i)
            reversed.push_back(PaletteColour(255 - i));
        indexed.setColorTable(reversed);
        QImage rgb(256, 256, QImage::Format_RGB32);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                indexed.setPixel(x, y, static_cast<uint>(255 - EntryAt(x, y)));
                rgb.setPixel(x, y, PaletteColour(EntryAt(x, y)));
            }
        }
        rgb.setPixel(5, 7, PaletteColour(EntryAt(5, 7)) + 1); // blue one step up
        Save(indexed, "a.xaf.bmp");
        Save(rgb, "b.xaf.png");
        Save(QImage(100, 100, QImage::Format_RGB32), "c.xaf.bmp");
        Save(indexed, "d.xaf.bmp");

        window.resize(600, 280);
        File1 = new forms::FileListBox(&window);
        File1->setGeometry(10, 10, 140, 220);
        File2 = new forms::FileListBox(&window);
        File2->setGeometry(160, 10, 140, 220);
        Dir2 = new forms::DirListBox(&window);
        File1->SetPath("C:\\tex");
        File2->SetPath("C:\\bmp");
        Dir2->SetPath("C:\\bmp");
        quickView = new forms::PictureBox(&window);
        quickView->setGeometry(310, 10, 256, 256);
        bar = std::make_unique<frmBar>(MenuPanes{File1, File2, Dir2, &window, quickView}, services);
    }

    void Save(const QImage& picture, const std::string& name)
    {
        QVERIFY(picture.save(QString::fromStdString(folder.Native("bmp/" + name))));
    }

    TempFolder folder;
    FakeServices services;
    forms::Form window;
    forms::FileListBox* File1;
    forms::FileListBox* File2;
    forms::DirListBox* Dir2;
    forms::PictureBox* quickView;
    std::unique_ptr<frmBar> bar;
};

QStringList Entries(const forms::FileListBox& list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    return names;
}

} // namespace

class RemapCommandTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    void offeredOnTheBitmapListOnly()
    {
        RemapFixture f;
        QList<QAction*> items(f.bar->mnuFile.begin(), f.bar->mnuFile.end());
        items.insert(3, f.bar->mnuOpenConverting);
        QCOMPARE(f.bar->mnuBar->actions().mid(0, 6), items);

        f.bar->Popup(FileListId::Bitmaps, QPoint(40, 50));
        QVERIFY(f.bar->mnuRemap->isVisible() && f.bar->mnuRemap->isEnabled());
        f.bar->mnuBar->close();

        f.bar->Popup(FileListId::Textures, QPoint(40, 50));
        QVERIFY(!f.bar->mnuRemap->isVisible());
        f.bar->mnuBar->close();

        f.File2->SetPath("C:\\empty");
        f.bar->Popup(FileListId::Bitmaps, QPoint(40, 50));
        QVERIFY(f.bar->mnuRemap->isVisible() && !f.bar->mnuRemap->isEnabled());
    }

    void convertsTheSelectedPicturesByColourAndSumsUpInOneWarning()
    {
        RemapFixture f;
        QCOMPARE(Entries(*f.File2), QStringList({"a.xaf.bmp", "b.xaf.png", "c.xaf.bmp", "d.xaf.bmp"}));
        for (int row : {0, 1, 2})
            f.File2->item(row)->setSelected(true);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));

        // The user pops the menu up on the bitmap list and clicks the item.
        f.bar->Popup(FileListId::Bitmaps, f.File2->mapToGlobal(QPoint(20, 20)));
        QCOMPARE(QApplication::activePopupWidget(), f.bar->mnuBar);
        QTest::mouseClick(f.bar->mnuBar, Qt::LeftButton, {}, f.bar->mnuBar->actionGeometry(f.bar->mnuRemap).center());

        QTRY_COMPARE(f.services.messages.size(), std::size_t{1});
        QCOMPARE(f.services.messages[0],
            std::string("Warning!: b.xaf.png: 1 of 65536 pixels had no exact colour in the palette and took the "
                        "nearest one\nc.xaf.bmp: The picture is 100 x 100 pixels; a texture is 256 x 256"));
        QCOMPARE(f.folder.Read("tex/a.xaf"), ExpectedTexture());
        QCOMPARE(f.folder.Read("tex/b.xaf"), ExpectedTexture());
        QVERIFY(!f.folder.Exists("tex/c.xaf") && !f.folder.Exists("tex/d.xaf"));
        QCOMPARE(Entries(*f.File1), QStringList({"a.xaf", "b.xaf"}));
        QVERIFY(f.services.saveDialogs.empty());
    }

    void noBoxWhenEveryPictureConvertsExactly()
    {
        RemapFixture f;
        f.File2->item(0)->setSelected(true);
        ConvertSelectedWithRemap(*f.File2, *f.File1, "C:\\pal.bin", *f.quickView, f.services);
        QCOMPARE(f.folder.Read("tex/a.xaf"), ExpectedTexture());
        QVERIFY(f.services.messages.empty());
    }

    // A texture has no transparency: the box says how many pixels took the colour under them, and which.
    void fullyTransparentPixelsAreInTheSummary()
    {
        RemapFixture f;
        QImage clear(256, 256, QImage::Format_ARGB32);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                clear.setPixel(x, y, PaletteColour(EntryAt(x, y)));
        for (int x = 0; x < 10; ++x)
            clear.setPixel(x, 0, qRgba(128, 255 - 4, 4, 0)); // entry 4's colour, fully transparent
        f.Save(clear, "e.xaf.png");
        f.File2->Refresh();
        f.File2->item(4)->setSelected(true);
        ConvertSelectedWithRemap(*f.File2, *f.File1, "C:\\pal.bin", *f.quickView, f.services);
        QCOMPARE(f.services.messages, std::vector<std::string>{"Warning!: e.xaf.png: 10 pixels are fully transparent; "
                                                               "they took the colour under them, palette index 4 (#80FB04)"});
        QCOMPARE(f.folder.Read("tex/e.xaf")[255 * 256 + 9], std::uint8_t{4});
    }

    void aPaletteThatCannotBeReadIsOneBoxBeforeAnyPicture()
    {
        RemapFixture f;
        for (int row : {0, 1, 2})
            f.File2->item(row)->setSelected(true);
        ConvertSelectedWithRemap(*f.File2, *f.File1, "C:\\gone.bin", *f.quickView, f.services);
        QCOMPARE(f.services.messages, std::vector<std::string>{"Warning!: Cannot read the palette C:\\gone.bin: colours "
                                                               "cannot be matched without it (" + MissingFileReason() + ")."});
        QVERIFY(Entries(*f.File1).isEmpty());
    }

    // As every other conversion of the window: the user's own palette, a
    // replaced texture kept in the trash, the texture shown in the quick view.
    void theUsersPaletteTheTrashAndTheQuickView()
    {
        RemapFixture f;
        std::filesystem::create_directory(f.folder.Native("config"));
        std::filesystem::rename(f.folder.Native("pal.bin"), f.folder.Native("config/pal.bin"));
        f.folder.Write("pal.bin", std::vector<std::uint8_t>(1024, 0)); // beside the program, not the one in use
        Shared().PaletteFile = "C:\\config\\pal.bin";
        const std::vector<std::uint8_t> painted(65536, 7);
        f.folder.Write("tex/a.xaf", painted);
        f.File1->Refresh();
        f.File2->item(0)->setSelected(true);
#ifdef _WIN32
        const RecycleBinTotals before = RecycleBinOf(f.folder.native());
#endif

        f.bar->ConvertWithRemap();

        QVERIFY(f.services.messages.empty());
        QCOMPARE(f.folder.Read("tex/a.xaf"), ExpectedTexture());
#ifdef _WIN32
        QCOMPARE(RecycleBinOf(f.folder.native()), (RecycleBinTotals{before.items + 1, before.bytes + 65536}));
#else
        std::ifstream trashed(m_home.filePath(".local/share/Trash/files/a.xaf").toStdString(), std::ios::binary);
        QCOMPARE(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(trashed), {}), painted);
#endif
        for (const QPoint at : {QPoint(0, 0), QPoint(100, 37), QPoint(255, 255)})
            QCOMPARE(f.quickView->canvas().Image().pixel(at), PaletteColour(EntryAt(at.x(), at.y())));
    }

private:
    // A fresh account's home for the whole run: the trash reads it once per process.
    QTemporaryDir m_home;
    const bool m_homeSet = (qputenv("HOME", m_home.path().toLocal8Bit()), qunsetenv("XDG_DATA_HOME"), true);
};

QTEST_MAIN(RemapCommandTest)
#include "remap_command_test.moc"
