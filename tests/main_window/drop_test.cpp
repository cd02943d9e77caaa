#include "tests/forms/select_rows.h"
#include "tests/main_window/drop_events.h"
#include "tests/main_window/window_fixture.h"

#include "forms/input_block.h"

#include <QImage>
#include <QtTest>

#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// The fixture's palette entry i: blue i, green 0, red 255 - i.
QRgb PaletteColour(int i)
{
    return qRgb(255 - i, 0, i);
}

// The control of the window a row names.
QWidget* Control(MainApp& w, const QString& name)
{
    return w.findChild<QWidget*>(name);
}

// Every file of a folder with its bytes, to show that a drop changed none of them.
std::map<std::string, std::vector<std::uint8_t>> Contents(const TempFolder& folder, const std::string& sub)
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Native(sub)))
        files[entry.path().filename().string()] = folder.Read(sub + "/" + entry.path().filename().string());
    return files;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += (all.empty() ? "" : "\n") + line;
    return all;
}

} // namespace

class DropTest : public QObject {
    Q_OBJECT

private slots:
    // Textures dropped on any control of the bitmap pane become bitmaps in its
    // folder; the bitmaps dropped on the texture pane become textures again.
    void filesConvertIntoThePaneTheyLandOn_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("file list") << "File2";
        QTest::newRow("folder list") << "Dir2";
        QTest::newRow("drive list") << "Drive2";
    }
    void filesConvertIntoThePaneTheyLandOn()
    {
        QFETCH(QString, control);
        WindowFixture f;
        MainApp& w = *f.window;
        const auto textures = Contents(f.folder, "tex");
        const DragResult textureDrop = DropFiles(Control(w, control), {f.folder.Native("tex/d.xaf"), f.folder.Native("tex/b.xaf")});
        QVERIFY(textureDrop.entered && textureDrop.dropped);
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"b.xaf.BMP", "d.xaf.BMP", "x.bmp", "y.bmp"}));
        QCOMPARE(f.folder.Read("bmp/b.xaf.BMP").size(), std::size_t(66614));
        QCOMPARE(f.QuickViewColour(), WindowFixture::TextureColour(1)); // the last one dropped
        QCOMPARE(Contents(f.folder, "tex"), textures);
        QVERIFY(f.services.messages.empty());

        // Back the other way, over a texture that has gone meanwhile.
        std::filesystem::remove(f.folder.Native("tex/d.xaf"));
        const std::string textureControl = control.left(control.size() - 1).toStdString() + "1";
        const auto bitmaps = Contents(f.folder, "bmp");
        const DragResult bitmapDrop = DropFiles(Control(w, QString::fromStdString(textureControl)),
            {f.folder.Native("bmp/d.xaf.BMP")});
        QVERIFY(bitmapDrop.entered && bitmapDrop.dropped);
        QCOMPARE(f.folder.Read("tex/d.xaf"), textures.at("d.xaf"));
        QCOMPARE(w.File1->count(), 5);
        QCOMPARE(Contents(f.folder, "bmp"), bitmaps);
        QVERIFY(f.services.messages.empty());
    }

    // What a pane does not convert is named in one warning; the rest converts.
    void filesOfTheWrongKindAreNamedOnce_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("dropped");   // relative to the scratch folder
        QTest::addColumn<QStringList>("converted"); // new files in the pane's folder
        QTest::addColumn<QString>("message");
        QTest::newRow("texture pane: a texture and a text file among bitmaps")
            << "File1" << QStringList{"tex/a.xaf", "bmp/c.xaf.BMP", "notes.txt"} << QStringList{"c.xaf"}
            << "Warning!: These are not bitmaps or pictures (BMP or PNG), so they were not converted to textures:\n"
               "C:\\tex\\a.xaf\nC:\\notes.txt";
        QTest::newRow("bitmap pane: a bitmap")
            << "Dir2" << QStringList{"bmp/c.xaf.BMP", "tex/a.xaf"} << QStringList{"a.xaf.BMP"}
            << "Warning!: This is not a texture (*.*af), so it was not converted to a bitmap:\nC:\\bmp\\c.xaf.BMP";
        QTest::newRow("a folder among files is not opened")
            << "File2" << QStringList{"tex/a.xaf", "empty"} << QStringList{"a.xaf.BMP"}
            << "Warning!: This is not a texture (*.*af), so it was not converted to a bitmap:\nC:\\empty";
        // Read, it would hold the window until some program writes to it.
        QTest::newRow("a named pipe with a texture's name")
            << "File2" << QStringList{"tex/a.xaf", "pipe.xaf"} << QStringList{"a.xaf.BMP"}
            << "Warning!: This is not a texture (*.*af), so it was not converted to a bitmap:\nC:\\pipe.xaf";
        QTest::newRow("nothing to convert")
            << "Drive1" << QStringList{"tex/a.xaf"} << QStringList{}
            << "Warning!: This is not a bitmap or a picture (BMP or PNG), so it was not converted to a texture:\n"
               "C:\\tex\\a.xaf";
    }
    void filesOfTheWrongKindAreNamedOnce()
    {
        QFETCH(QString, control);
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, converted);
        QFETCH(QString, message);
        WindowFixture f;
        MainApp& w = *f.window;
        w.ConvertToBitmaps(FilesAt({"C:\\tex\\c.xaf"}));
        std::filesystem::remove(f.folder.Native("tex/c.xaf"));
        f.folder.Write("notes.txt", WindowFixture::Bytes("Bitmaps go on the right\n"));
        if (dropped.contains("pipe.xaf")) {
#ifdef _WIN32
            QSKIP("named pipes do not live among files on Windows");
#else
            QCOMPARE(mkfifo(f.folder.Native("pipe.xaf").c_str(), 0600), 0);
#endif
        }
        const bool texturePane = control.endsWith('1');
        const std::string into = texturePane ? "tex" : "bmp";
        const auto before = Contents(f.folder, into);

        std::vector<std::string> paths;
        for (const QString& name : dropped)
            paths.push_back(f.folder.Native(name.toStdString()));
        QVERIFY(DropFiles(Control(w, control), paths).dropped);

        QCOMPARE(QString::fromStdString(Joined(f.services.messages)), message);
        auto after = Contents(f.folder, into);
        for (const QString& name : converted) {
            QVERIFY2(after.contains(name.toStdString()) && !before.contains(name.toStdString()), qPrintable(name));
            after.erase(name.toStdString());
        }
        QCOMPARE(after, before); // nothing else written or changed
        QCOMPARE(w.Dir1->Path(), std::string("C:\\tex"));
        QCOMPARE(w.Dir2->Path(), std::string("C:\\bmp"));
    }

    // A picture whose indices would not give it (a PNG, a 24-bit bitmap, one
    // with a wrong size field) becomes a texture by colour, with the summary
    // of the pixels that moved; an 8-bit bitmap with another colour table is
    // asked about as the button asks, and only it.
    void picturesTheIndicesCannotGiveConvertByColour()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        QImage png(256, 256, QImage::Format_RGB32);
        png.fill(PaletteColour(100));
        for (int y = 0; y < 256; ++y)
            for (int x = 128; x < 256; ++x)
                png.setPixel(x, y, qRgb(155, 40, 100)); // no palette colour: entry 100 is the nearest
        QVERIFY(png.save(QString::fromStdString(f.folder.Native("bmp/paint.png")), "PNG"));
        QImage rgb(256, 256, QImage::Format_RGB32);
        rgb.fill(PaletteColour(60));
        QVERIFY(rgb.save(QString::fromStdString(f.folder.Native("bmp/rgb.bmp")), "BMP"));
        QCOMPARE(f.folder.Read("bmp/rgb.bmp")[28], std::uint8_t(24)); // what the test is about
        QImage odd(256, 256, QImage::Format_Indexed8);
        QList<QRgb> reversed;
        for (int i = 0; i < 256; ++i)
            reversed.append(PaletteColour(255 - i));
        odd.setColorTable(reversed);
        odd.fill(30);
        QVERIFY(odd.save(QString::fromStdString(f.folder.Native("bmp/odd.bmp")), "BMP"));
        QCOMPARE(f.folder.Read("bmp/odd.bmp").size(), std::size_t(66614));
        // The same with 0 as its size field, as several tools write: refused as it is, whole by colour.
        std::vector<std::uint8_t> zeroSize = f.folder.Read("bmp/odd.bmp");
        std::fill_n(zeroSize.begin() + 2, 4, 0);
        f.folder.Write("bmp/zero.bmp", zeroSize);

        f.services.choiceAnswer = 1; // keep the indices
        const std::vector<std::string> dropped{f.folder.Native("bmp/paint.png"), f.folder.Native("bmp/rgb.bmp"),
            f.folder.Native("bmp/odd.bmp"), f.folder.Native("bmp/zero.bmp")};
        const auto bitmaps = Contents(f.folder, "bmp");
        QVERIFY(DropFiles(w.File1, dropped).dropped);

        QCOMPARE(f.services.choiceDetails.size(), std::size_t(1));
        QCOMPARE(f.services.choiceDetails[0].rfind("odd.bmp: the same colours as pal.bin in another order", 0),
            std::size_t(0));
        QVERIFY(f.services.choiceDetails[0].find("rgb.bmp") == std::string::npos);
        QVERIFY(f.services.choiceDetails[0].find("paint.png") == std::string::npos);
        QVERIFY(f.services.choiceDetails[0].find("zero.bmp") == std::string::npos);
        QCOMPARE(f.folder.Read("tex/paint.png"), std::vector<std::uint8_t>(kTextureBytes, 100));
        QCOMPARE(f.folder.Read("tex/rgb.bmp"), std::vector<std::uint8_t>(kTextureBytes, 60));
        QCOMPARE(f.folder.Read("tex/odd.bmp"), std::vector<std::uint8_t>(kTextureBytes, 30));
        QCOMPARE(f.folder.Read("tex/zero.bmp"), std::vector<std::uint8_t>(kTextureBytes, 255 - 30));
        QCOMPARE(f.services.messages, std::vector<std::string>{
            "Warning!: paint.png: 32768 of 65536 pixels had no exact colour in the palette and took the nearest one"});
        QCOMPARE(Contents(f.folder, "bmp"), bitmaps);
    }

    // A folder dropped alone opens in the pane, as the folder list opens it.
    void aFolderDroppedAloneOpensInThePane()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        QVERIFY(DropFiles(w.File1, {f.folder.Native("empty")}).dropped);
        QCOMPARE(w.Dir1->Path(), std::string("C:\\empty"));
        QCOMPARE(w.File1->count(), 0);
        QVERIFY(!w.btnView->isEnabled());
        QCOMPARE(w.Dir2->Path(), std::string("C:\\bmp"));

        // On another drive: the drive list follows without moving the pane.
        std::filesystem::create_directory(f.folder.Native("no-medium")); // E:'s medium is in
        QVERIFY(DropFiles(w.Drive2, {f.folder.Native("no-medium")}).dropped);
        QCOMPARE(w.Dir2->Path(), std::string("E:\\"));
        QCOMPARE(w.File2->Path(), std::string("E:\\"));
        QCOMPARE(w.Drive2->Letter(), 'E');
        QVERIFY(f.services.messages.empty());
    }

    // No drop cursor while input is blocked, for a drag that could move the
    // files away, or without a local file; a drop taken just before a block
    // comes to nothing.
    void dragsThatAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("blocked since before the window") << "block before";
        QTest::newRow("blocked while the window is up") << "block after";
        QTest::newRow("blocked once dropped") << "block at drop";
        QTest::newRow("move only") << "move only";
        QTest::newRow("no local file") << "web address";
    }
    void dragsThatAreRefused()
    {
        QFETCH(QString, kind);
        std::unique_ptr<forms::InputBlock> block;
        if (kind == "block before")
            block = std::make_unique<forms::InputBlock>();
        WindowFixture f;
        MainApp& w = *f.window;
        if (kind == "block after")
            block = std::make_unique<forms::InputBlock>();
        const std::vector<std::string> texture{f.folder.Native("tex/a.xaf")};
        DragResult result;
        if (kind == "block at drop") {
            QMetaObject::invokeMethod(&w, [&] { block = std::make_unique<forms::InputBlock>(); }, Qt::QueuedConnection);
            result = DropFiles(w.File2, texture);
            QVERIFY(result.dropped);
        } else if (kind == "move only") {
            result = DragOnto(w.File2, FileUrls(texture), Qt::MoveAction);
        } else if (kind == "web address") {
            auto* data = new QMimeData;
            data->setUrls({QUrl(QStringLiteral("https://example.org/a.xaf"))});
            result = DragOnto(w.File2, data);
        } else {
            result = DropFiles(w.File2, texture);
        }
        if (kind != "block at drop")
            QVERIFY(!result.entered && !result.dropped);
        block.reset();
        QCoreApplication::processEvents();
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"x.bmp", "y.bmp"}));
        QVERIFY(!f.folder.Exists("bmp/a.xaf.BMP"));
        QVERIFY(f.services.messages.empty());
    }

    // Dragging out offers the selected files as a file manager expects them:
    // file:// URLs of the native paths, in list order.
    void aDragOutOffersTheSelectedFilesAsUrls()
    {
        WindowFixture f;
        MainApp& w = *f.window;
#ifdef _WIN32
        const std::string odd = "my plane%.xaf";
        const char* encoded = "/tex/my%20plane%25.xaf";
#else
        // A letter beyond ASCII too, as a Linux name may hold.
        const std::string odd = "my plane%\xc3\xa4.xaf";
        const char* encoded = "/tex/my%20plane%25%C3%A4.xaf";
#endif
        f.folder.Write("tex/" + odd, std::vector<std::uint8_t>(kTextureBytes, 1));
        w.File1->Refresh();
        QCOMPARE(w.File1->item(5)->text().toStdString(), odd);
        Select(*w.File1, {5, 1});
        const std::unique_ptr<QMimeData> data(w.File1->SelectedFilesData());
        QVERIFY(data);
        QVERIFY(data->hasFormat(QStringLiteral("text/uri-list")));
        const QList<QUrl> expected{QUrl::fromLocalFile(QString::fromStdString(f.folder.Native("tex/b.xaf"))),
            QUrl::fromLocalFile(QString::fromStdString(f.folder.Native("tex/" + odd)))};
        QCOMPARE(data->urls(), expected);
        QVERIFY(data->data(QStringLiteral("text/uri-list")).contains(encoded));

        // Dropped on the other pane, they convert there.
        QVERIFY(DragOnto(w.Dir2, w.File1->SelectedFilesData()).dropped);
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"b.xaf.BMP", odd + ".BMP", "x.bmp", "y.bmp"}));

        Select(*w.File1, {});
        QVERIFY(!std::unique_ptr<QMimeData>(w.File1->SelectedFilesData()));
    }

    // A double-click on a bitmap opens it in the editor as the menu's Open
    // does; with no editor yet, Setup asks for one first.
    void aDoubleClickOpensTheBitmapInTheEditor_data()
    {
        QTest::addColumn<QString>("editor");        // ToolPath before
        QTest::addColumn<QString>("setupAnswer");   // what Setup's dialog gives; "-" for no dialog expected
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("opened");
        QTest::newRow("editor chosen") << kTool << "-" << "File2" << true;
        QTest::newRow("no editor: chosen in Setup") << "" << kTool << "File2" << true;
        QTest::newRow("no editor: Setup cancelled") << "" << "" << "File2" << false;
        QTest::newRow("a texture") << kTool << "-" << "File1" << false;
    }
    void aDoubleClickOpensTheBitmapInTheEditor()
    {
        QFETCH(QString, editor);
        QFETCH(QString, setupAnswer);
        QFETCH(QString, list);
        QFETCH(bool, opened);
        WindowFixture f;
        MainApp& w = *f.window;
        std::filesystem::create_directory(f.folder.Native("my tools"));
        std::filesystem::copy_file(QUILLMARSH_RECORD_ARGS, f.folder.Native("my tools/record args"));
        const std::string record = f.folder.Native("args.txt");
        qputenv("QUILLMARSH_RECORD", QByteArray::fromStdString(record));
        Shared().ToolPath = editor.toStdString();
        if (setupAnswer != "-")
            f.services.openAnswer = setupAnswer.toStdString();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));

        auto* files = static_cast<forms::FileListBox*>(Control(w, list));
        // As the window system gives a double-click: a click, then a press
        // that is also a double-click, then the release.
        const QPoint at = files->visualItemRect(files->item(1)).center();
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(files->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(files->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();

        QCOMPARE(f.services.openDialogs.size(), std::size_t(setupAnswer == "-" ? 0 : 1));
        std::vector<std::string> recorded;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);)
            recorded.push_back(line);
        if (opened)
            QCOMPARE(recorded, (std::vector<std::string>{f.folder.Native("my tools/record args"), f.folder.Native("bmp/y.bmp")}));
        else
            QVERIFY(recorded.empty());
        QCOMPARE(QString::fromStdString(Shared().ToolPath), setupAnswer == "-" ? editor : setupAnswer);
    }

private:
    static constexpr const char* kTool = "C:\\my tools\\record args";
};

QTEST_MAIN(DropTest)
#include "drop_test.moc"
