/*
 * Exercises the menu shared by the texture and bitmap lists: which items it enables, and what
 * Copy, Delete, Open and Setup do. Each test builds a BarFixture, which lays out real files in a
 * scratch folder, points the lists at them and gives a frmBar services that record what it asks.
 * The test then acts through Popup, a menu action or a command method and reads the outcome from
 * disk, lists, clipboard or services. The editor is a separate program steered by environment
 * variables, and the file it writes shows which arguments reached it. Shared values and
 * environment belong to the whole process, so the fixture resets them.
 */
#include "context_menu/frm_bar.h"
#include "context_menu/spawn.h"
#include "forms/qt_services.h"
#include "forms/shared_values.h"
#include "tests/forms/fake_services.h"
#include "tests/forms/select_rows.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <memory>

namespace {

// Message boxes with their icons.
class Services : public FakeServices {
public:
    // One entry per message box, in the order shown, so that comparing the whole vector also
    // checks how many boxes there were.
    std::vector<forms::MessageIcon> icons;

    void MessageBox(std::string_view text, std::string_view title, forms::MessageIcon icon) override
    {
        icons.push_back(icon);
        FakeServices::MessageBox(text, title, icon);
    }
};

// A window with the panes the menu acts on, over scratch folders: C:\tex two
// textures, C:\my bitmaps four one-colour 8-bit bitmaps, C:\empty nothing.
// The editor is the argument recorder, copied to "C:\my tools\record args";
// it records into C:\args.txt.
class BarFixture {
public:
    // A name's index is also its row in File2 and the number of its Picture, so tests can select a
    // row and compare with Picture of the same number. A new name must keep the array in sorted
    // order.
    static constexpr const char* kBitmaps[] = {"a.bmp", "b.bmp", "c.bmp", "d.bmp"};
    static constexpr const char* kTool = "C:\\my tools\\record args";

    // Files are laid down before the lists are given their paths, since a list shows the folder as
    // it was when read. Tests that add a file later either call Refresh or use the stale list to
    // see whether a command re-reads it.
    BarFixture()
    {
        for (const char* sub : {"tex", "my bitmaps", "empty", "my tools"})
            std::filesystem::create_directory(folder.Native(sub));
        folder.Write("tex/a.xaf", {1});
        folder.Write("tex/b.xaf", {2});
        for (std::size_t i = 0; i < std::size(kBitmaps); ++i)
            Picture(i).save(QString::fromStdString(folder.Native(std::string("my bitmaps/") + kBitmaps[i])), "BMP");
        std::filesystem::copy_file(QUILLMARSH_RECORD_ARGS, folder.Native("my tools/record args"));
        // The editor inherits these variables when it starts. They are set afresh here because
        // some tests lengthen its sleep or send its record elsewhere, and that would carry over
        // into the next test.
        qputenv("QUILLMARSH_RECORD", QByteArray::fromStdString(Record()));
        qunsetenv("QUILLMARSH_RECORD_SLEEP_MS");
        // Clears the editor path among others; one left by an earlier test would change which
        // items the menu enables.
        Shared() = SharedValues{};

        window.resize(460, 240);
        File1 = new forms::FileListBox(&window);
        File1->setGeometry(10, 10, 140, 220);
        File2 = new forms::FileListBox(&window);
        File2->setGeometry(160, 10, 140, 220);
        Dir2 = new forms::DirListBox(&window);
        Dir2->setGeometry(310, 10, 140, 220);
        File1->SetPath("C:\\tex");
        File2->SetPath("C:\\my bitmaps");
        Dir2->SetPath("C:\\my bitmaps");
        quickView = new forms::PictureBox(&window);
        bar = std::make_unique<frmBar>(MenuPanes{File1, File2, Dir2, &window, quickView}, services);
    }

    // Bitmap i: its own size and palette colour.
    static QImage Picture(std::size_t i)
    {
        // Picture 0 is 4 x 3 in colour (0, 200, 255) and picture 2 is 6 x 3 in (100, 200, 135), so
        // no two compare equal. Numbers up to 4 keep each colour part within 0 to 255; at 5 the
        // blue part would fall below zero.
        QImage picture(4 + static_cast<int>(i), 3, QImage::Format_Indexed8);
        picture.setColorTable({qRgb(50 * static_cast<int>(i), 200, 255 - 60 * static_cast<int>(i))});
        picture.fill(0);
        return picture;
    }

    std::string Record() const { return folder.Native("args.txt"); }
    // The editor's arguments, its own path first; empty when it did not run.
    std::vector<std::string> Recorded() const
    {
        std::vector<std::string> lines;
        // When the editor did not run there is no file to open, the stream fails and the loop ends
        // at once, which gives the empty result.
        std::ifstream in(Record());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Members are destroyed from the last to the first, so the bar goes before the window, the
    // services and the folder it works on. Moving `bar` up would leave it with dead panes for a
    // while.
    TempFolder folder;
    Services services;
    forms::Form window;
    // The panes are children of `window`, which deletes them; these pointers own nothing.
    forms::FileListBox* File1;
    forms::FileListBox* File2;
    forms::DirListBox* Dir2;
    forms::PictureBox* quickView;
    std::unique_ptr<frmBar> bar;
};

// Brings both sides of a comparison to one pixel format: the fixture's pictures are 8-bit with a
// palette, while the clipboard may hand back another format.
QImage Rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage Clipboard()
{
    return Rgb(QGuiApplication::clipboard()->image());
}

// Runnable by everyone, as an installed program is.
void MakeRunnable(const std::filesystem::path& native)
{
    using std::filesystem::perms;
    // Adding the bits keeps the read and write permissions the file already has; replacing them
    // would leave it unreadable.
    std::filesystem::permissions(native, perms::owner_exec | perms::group_exec | perms::others_exec,
        std::filesystem::perm_options::add);
}

// A bitmap name that a command line must quote with care: Windows allows no
// double quote in a name, so there it holds a space, an ampersand and a percent sign.
#ifdef _WIN32
constexpr const char* kOddName = "say 'hi' & 100%.bmp";
#else
constexpr const char* kOddName = "say \"hi\" now.bmp";
#endif

// The index of the separator within mnuFile, between Open at 2 and Setup at 4.
constexpr int kSeparator = 3;
constexpr int kMenuItems[] = {0, 1, 2, 4}; // the separator is no command

// The menu popped up from `list` and closed with nothing chosen.
void PoppedUpFrom(frmBar& bar, FileListId list)
{
    bar.Popup(list, QPoint(10, 10));
    // Closing the menu leaves its source in place, which is what lets a test call Delete
    // afterwards.
    bar.mnuBar->close();
}

} // namespace

class FrmBarTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Closing one popup may leave another active, so this goes on until none is left. Later
        // tests check which popup is active and would trip over a leftover.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    void theListsItemsComeFirst()
    {
        BarFixture f;
        // The lists' own items first, Open's converting form beside Open; the
        // bitmap list's remap item follows them.
        QList<QAction*> items(f.bar->mnuFile.begin(), f.bar->mnuFile.end());
        // Position 3 is just after Open and pushes the separator along: Copy, Delete, Open, the
        // converting form, separator, Setup. That makes the six actions compared below.
        items.insert(3, f.bar->mnuOpenConverting);
        QCOMPARE(f.bar->mnuBar->actions().mid(0, 6), items);
        QCOMPARE(f.bar->mnuOpenConverting->text(), QString("Open, converting &back on each save"));
        QVERIFY(f.bar->mnuFile[kSeparator]->isSeparator());
        QVERIFY(!f.bar->mnuFile[kSeparator]->isEnabled());
        QVERIFY(!f.bar->isVisible());
    }

    // Items Copy, Delete, Open, Setup: '+' enabled, '-' disabled, '=' as they were.
    void itemsSuitTheList_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<bool>("entries");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("items");
        QTest::addColumn<bool>("takesTheList"); // false: the menu still acts on the list before
        // Read by position, "-+-+" means Copy off, Delete on, Open off and Setup on.
        QTest::newRow("textures") << 1 << true << "" << "-+-+" << true;
        QTest::newRow("textures, editor set") << 1 << true << BarFixture::kTool << "-+-+" << true;
        QTest::newRow("no textures") << 1 << false << BarFixture::kTool << "---+" << false;
        QTest::newRow("bitmaps") << 2 << true << "" << "++-=" << true;
        // Against the row above, only Open differs: for bitmaps it needs both an entry and an
        // editor path. For textures a path changes nothing.
        QTest::newRow("bitmaps, editor set") << 2 << true << BarFixture::kTool << "+++=" << true;
        QTest::newRow("no bitmaps") << 2 << false << BarFixture::kTool << "---=" << false;
    }
    void itemsSuitTheList()
    {
        QFETCH(int, list);
        QFETCH(bool, entries);
        QFETCH(QString, tool);
        QFETCH(QString, items);
        QFETCH(bool, takesTheList);
        BarFixture f;
        Shared().ToolPath = tool.toStdString();
        forms::FileListBox& files = list == 1 ? *f.File1 : *f.File2;
        const FileListId from = list == 1 ? FileListId::Textures : FileListId::Bitmaps;
        const FileListId other = list == 1 ? FileListId::Bitmaps : FileListId::Textures;
        // Only the list under test is emptied. The other keeps its entries, so popping the menu up
        // from it first gives the bar a known source that an empty list must leave alone.
        if (!entries)
            files.SetPath("C:\\empty");
        QCOMPARE(files.count() > 0, entries);

        // Both starting states are needed to recognise '=': an item left alone follows `before`,
        // while one that Popup sets comes out the same on both rounds.
        for (bool before : {false, true}) {
            PoppedUpFrom(*f.bar, other); // which has entries
            for (int index : kMenuItems)
                f.bar->mnuFile[index]->setEnabled(before);
            const QPoint where(40, 50);
            f.bar->Popup(from, where);

            QCOMPARE(QApplication::activePopupWidget(), f.bar->mnuBar);
            QCOMPARE(f.bar->mnuBar->pos(), where);
            QString seen;
            for (int index : kMenuItems) {
                const bool enabled = f.bar->mnuFile[index]->isEnabled();
                // The length of `seen` is the position within `items`, which differs from the menu
                // index once past the separator: Setup has index 4 but position 3.
                const QChar expected = items[seen.size()];
                // An item marked '=' earns that sign only if it still matches `before`. If Popup
                // had turned Setup on from off in the "bitmaps" row, `seen` would be "++-+" and
                // differ from "++-=".
                seen += expected == '=' && enabled == before ? QChar('=') : QChar(enabled ? '+' : '-');
            }
            QVERIFY2(seen == items, qPrintable(QString("before %1: %2").arg(before).arg(seen)));
            QCOMPARE(f.bar->mnuOpenConverting->isEnabled(), f.bar->mnuFile[2]->isEnabled());
            QVERIFY(!f.bar->mnuFile[kSeparator]->isEnabled());
            // Popping up from an empty list still shows the menu, but its source remains the list
            // used before.
            QVERIFY(f.bar->MenuSource() == (takesTheList ? from : other));
            f.bar->mnuBar->close();
        }
    }

    void onlyTheRightButtonOpensTheMenu_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right") << Qt::RightButton << true;
        QTest::newRow("left") << Qt::LeftButton << false;
        QTest::newRow("middle") << Qt::MiddleButton << false;
    }
    void onlyTheRightButtonOpensTheMenu()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, opens);
        BarFixture f;
        // The fixture connects no list to the bar, so the test makes the connection itself,
        // passing on the global position that the signal carries.
        QObject::connect(f.File1, &forms::FileListBox::RightClicked, f.bar.get(),
            [&f](const QPoint& global) { f.bar->Popup(FileListId::Textures, global); });
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // Clicks are sent in viewport coordinates, and visualItemRect answers in the same ones, so
        // the centre of row 1 needs no conversion here; the menu's position, checked below, is
        // global.
        const QPoint at = f.File1->visualItemRect(f.File1->item(1)).center();
        QTest::mouseClick(f.File1->viewport(), button, {}, at);
        if (opens) {
            QCOMPARE(QApplication::activePopupWidget(), f.bar->mnuBar);
            QCOMPARE(f.bar->mnuBar->pos(), f.File1->viewport()->mapToGlobal(at));
            QVERIFY(f.bar->MenuSource() == FileListId::Textures);
        } else {
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
            // No popup has happened in this fixture, so there is no source at all, not even a
            // default list.
            QVERIFY(!f.bar->MenuSource());
        }
    }

    void copyLeavesTheLastSelectedPicture()
    {
        BarFixture f;
        // Selected out of list order; d.bmp, not selected, comes last in the list.
        Select(*f.File2, {2, 0, 1});
        f.bar->Copy();
        // Row 2 is the last selected one in list order. Going by the order of selection would
        // leave picture 1, and ignoring the selection would leave picture 3.
        QCOMPARE(Clipboard(), Rgb(BarFixture::Picture(2)));
        QVERIFY(f.services.messages.empty());
    }

    void copyWithNothingSelectedKeepsTheClipboard()
    {
        BarFixture f;
        const QImage before = Rgb(BarFixture::Picture(3));
        // A known picture is put there first, so that both an emptied clipboard and one
        // overwritten by a bitmap would show up as a difference.
        QGuiApplication::clipboard()->setImage(before);
        f.bar->Copy();
        QCOMPARE(Clipboard(), before);
    }

    void anUnloadablePictureIsReportedAndSkipped()
    {
        BarFixture f;
        // The first two letters are those of a bitmap, but five bytes are too few for its header,
        // so loading fails. The name sorts after the others and lands in row 4.
        f.folder.Write("my bitmaps/z.bmp", {'B', 'M', 0, 1, 2});
        f.File2->Refresh();
        QCOMPARE(f.File2->item(4)->text(), QString("z.bmp"));
        // The broken file comes after the good one, so the check below also shows that a failed
        // load does not disturb the picture already copied.
        Select(*f.File2, {1, 4});
        f.bar->Copy();
        QCOMPARE(Clipboard(), Rgb(BarFixture::Picture(1)));
        QCOMPARE(f.services.messages.size(), std::size_t(1));
        QVERIFY(f.services.messages[0].starts_with("Warning!: "));
        QVERIFY(f.services.messages[0].find(f.folder.Native("my bitmaps/z.bmp")) != std::string::npos);
        QCOMPARE(f.services.icons, std::vector<forms::MessageIcon>{forms::MessageIcon::Exclamation});
    }

    void deleteNeedsAYesAndAList_data()
    {
        QTest::addColumn<QString>("poppedUpFrom");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::newRow("answered No") << "bitmaps" << false << true;
        QTest::newRow("no list popped the menu up") << "" << true << false;
        QTest::newRow("only an empty list popped it up") << "empty bitmaps" << true << false;
    }
    void deleteNeedsAYesAndAList()
    {
        QFETCH(QString, poppedUpFrom);
        QFETCH(bool, yes);
        QFETCH(bool, asked);
        BarFixture f;
        // The list is empty only while the menu pops up and has its files back before Delete.
        // Nothing is asked even so: what counts is whether the list had entries at the popup.
        if (poppedUpFrom == "empty bitmaps") {
            f.File2->SetPath("C:\\empty");
            PoppedUpFrom(*f.bar, FileListId::Bitmaps);
            f.File2->SetPath("C:\\my bitmaps");
        } else if (poppedUpFrom == "bitmaps") {
            PoppedUpFrom(*f.bar, FileListId::Bitmaps);
        }
        // Two rows answer Yes, so in those it is the missing source, not the answer, that keeps
        // the files.
        f.services.answerYes = yes;
        // Both lists have a selection, so a Delete acting on the wrong list would be noticed too.
        Select(*f.File1, {0});
        Select(*f.File2, {0, 1});
        f.bar->Delete();
        const std::vector<std::string> questions{"Delete selected file(s): Are you sure ?"};
        QCOMPARE(f.services.questions, asked ? questions : std::vector<std::string>{});
        for (const char* file : {"my bitmaps/a.bmp", "my bitmaps/b.bmp", "tex/a.xaf"})
            QVERIFY(f.folder.Exists(file));
        // Neither list re-read: the selections stay.
        QCOMPARE(f.File2->SelectedNames(), (std::vector<std::string>{"a.bmp", "b.bmp"}));
        QCOMPARE(f.File1->SelectedNames(), std::vector<std::string>{"a.xaf"});
        QVERIFY(f.services.messages.empty());
    }

    void deleteWithNothingSelectedOnlyReReads()
    {
        BarFixture f;
        PoppedUpFrom(*f.bar, FileListId::Bitmaps);
        // Written after the list was read, so the name can appear in it only through a new
        // reading. The question is still asked although nothing is selected.
        f.folder.Write("my bitmaps/new.bmp", {1});
        f.bar->Delete();
        QCOMPARE(f.services.questions.size(), std::size_t(1));
        QCOMPARE(f.File2->Names(), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp", "d.bmp", "new.bmp"}));
        QVERIFY(f.services.messages.empty());
    }

    void readOnlyFilesStayAndAreNamedInOneMessage()
    {
        BarFixture f;
        PoppedUpFrom(*f.bar, FileListId::Bitmaps);
        for (const char* name : {"b.bmp", "d.bmp"})
            SetReadOnly(f.folder.Native(std::string("my bitmaps/") + name), true);
        // The file that can be deleted, c.bmp, lies between two that cannot, so the test fails if
        // the pass stops at the first refusal.
        Select(*f.File2, {1, 2, 3});
        bool cGoneAtMessage = false;
        std::vector<std::string> listedAtMessage;
        // The hook runs while the message is being shown and takes a snapshot of disk and list at
        // that moment; looking after Delete returns could not tell the order of the steps.
        f.services.onMessage = [&] {
            cGoneAtMessage = !f.folder.Exists("my bitmaps/c.bmp");
            listedAtMessage = f.File2->Names();
        };
        f.bar->Delete();

        QCOMPARE(f.services.messages.size(), std::size_t(1));
        const std::string& message = f.services.messages[0];
        QVERIFY(message.starts_with("Warning!: "));
        QVERIFY(message.find(f.folder.Native("my bitmaps/b.bmp")) != std::string::npos);
        QVERIFY(message.find(f.folder.Native("my bitmaps/d.bmp")) != std::string::npos);
        QVERIFY(message.find("c.bmp") == std::string::npos);
        QCOMPARE(f.services.icons, std::vector<forms::MessageIcon>{forms::MessageIcon::Exclamation});
        QVERIFY2(cGoneAtMessage, "the message comes after the whole pass");
        QCOMPARE(listedAtMessage.size(), std::size_t(4)); // re-read only after it
        QCOMPARE(f.File2->Names(), (std::vector<std::string>{"a.bmp", "b.bmp", "d.bmp"}));
    }

    void deleteFromTheTextureListTouchesOnlyIt()
    {
        BarFixture f;
        f.bar->Popup(FileListId::Textures, QPoint(10, 10));
        f.bar->mnuBar->close();
        Select(*f.File1, {1});
        Select(*f.File2, {0});
        // Each folder gains a file that its list has not read yet. Afterwards c.xaf is listed and
        // new.bmp is not, which shows that only the texture list was read again.
        f.folder.Write("tex/c.xaf", {3});
        f.folder.Write("my bitmaps/new.bmp", {1});
        f.bar->Delete();
        QVERIFY(!f.folder.Exists("tex/b.xaf"));
        QCOMPARE(f.File1->Names(), (std::vector<std::string>{"a.xaf", "c.xaf"}));
        QCOMPARE(f.File2->Names(), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp", "d.bmp"}));
        QCOMPARE(f.File2->SelectedNames(), std::vector<std::string>{"a.bmp"});
        QVERIFY(f.folder.Exists("my bitmaps/a.bmp"));
    }

    void openHandsTheEditorSeparateArguments_data()
    {
        QTest::addColumn<QString>("current");
        QTest::newRow("name to quote") << QString::fromLatin1(kOddName);
        QTest::newRow("no current entry") << "";
    }
    void openHandsTheEditorSeparateArguments()
    {
        QFETCH(QString, current);
        BarFixture f;
        // One byte is enough, since the recorder notes the path it is given and this test never
        // loads the picture.
        f.folder.Write(std::string("my bitmaps/") + kOddName, {1});
        f.File2->Refresh();
        // The selected a.bmp differs from the current entry set below, so the recorded path shows
        // which of the two Open goes by: the current one.
        Select(*f.File2, {0});
        if (!current.isEmpty()) {
            const QList<QListWidgetItem*> found = f.File2->findItems(current, Qt::MatchExactly);
            QCOMPARE(found.size(), 1);
            f.File2->setCurrentItem(found[0], QItemSelectionModel::NoUpdate); // the caret, not selected
        }
        Shared().ToolPath = BarFixture::kTool;
        // Keeps the editor alive long enough for the zero timer below to fire while Open is still
        // waiting for it.
        qputenv("QUILLMARSH_RECORD_SLEEP_MS", "300");
        f.window.SetState(forms::WindowState::Maximized);
        // Both values start as the opposite of what is expected, so the test also fails if the
        // timer does not fire during the wait.
        bool enabledWhileRunning = true;
        forms::WindowState stateWhileRunning = forms::WindowState::Maximized;
        QTimer::singleShot(0, [&] {
            enabledWhileRunning = f.window.isEnabled();
            stateWhileRunning = f.window.State();
        });

        const QSignalSpy edited(f.bar.get(), &frmBar::BitmapEdited);
        f.bar->Open();

        // The window shows the bitmap as the editor left it.
        QCOMPARE(edited.size(), current.isEmpty() ? 0 : 1);
        if (!current.isEmpty())
            QCOMPARE(edited[0][0].toString(), "C:\\my bitmaps\\" + current);
        // Empty when there is no current entry. The editor is started all the same, with the
        // folder's own path as its argument, but BitmapEdited is not emitted.
        const std::string name = current.toStdString();
        QCOMPARE(f.Recorded(), (std::vector<std::string>{f.folder.Native("my tools/record args"),
                                   f.folder.Native("my bitmaps/" + name)}));
        QVERIFY(!enabledWhileRunning);
        QCOMPARE(stateWhileRunning, forms::WindowState::Normal);
        QVERIFY(f.window.isEnabled());
        QCOMPARE(f.window.State(), forms::WindowState::Normal);
        QCOMPARE(f.File2->SelectedNames(), std::vector<std::string>{"a.bmp"}); // not re-read
    }

    // The editor (the recorder) saves the bitmap by renaming its record over
    // it, and ends at once: too soon for the save to have settled, so it is
    // told once the editor has ended, and before the bitmap is shown.
    void openConvertingBackTellsOfTheSave_data()
    {
        QTest::addColumn<bool>("converting");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<QStringList>("told");
        const QString bitmap = "C:\\my bitmaps\\b.bmp";
        QTest::newRow("converting back, saved") << true << true << QStringList{"saved " + bitmap, "edited " + bitmap};
        QTest::newRow("converting back, not saved") << true << false << QStringList{"edited " + bitmap};
        QTest::newRow("plain Open, saved") << false << true << QStringList{"edited " + bitmap};
    }
    void openConvertingBackTellsOfTheSave()
    {
        QFETCH(bool, converting);
        QFETCH(bool, saves);
        QFETCH(QStringList, told);
        BarFixture f;
        // Makes b.bmp the current entry, which Open works on; nothing is selected.
        f.File2->setCurrentRow(1);
        if (saves)
            qputenv("QUILLMARSH_RECORD", QByteArray::fromStdString(f.folder.Native("my bitmaps/b.bmp")));
        Shared().ToolPath = BarFixture::kTool;
        QStringList seen;
        // Both signals write to one list, so the comparison checks their order and number as well
        // as their paths: "saved" has to come before "edited".
        QObject::connect(f.bar.get(), &frmBar::BitmapSaved, [&](const QString& path) { seen << "saved " + path; });
        QObject::connect(f.bar.get(), &frmBar::BitmapEdited, [&](const QString& path) { seen << "edited " + path; });
        if (converting)
            f.bar->mnuOpenConverting->trigger();
        else
            f.bar->Open();
        QCOMPARE(seen, told);
        QVERIFY(f.services.messages.empty());
    }

    void setupPicksTheEditor_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("answer"); // "-": cancelled
        QTest::addColumn<QString>("after");
        QTest::newRow("cancelled") << "C:\\old\\paint" << "-" << "C:\\old\\paint";
        QTest::newRow("cancelled, none yet") << "" << "-" << "";
        // An accepted dialog with an empty name counts like a cancelled one: the editor set before
        // stays.
        QTest::newRow("empty answer") << "C:\\old\\paint" << "" << "C:\\old\\paint";
        QTest::newRow("chosen") << "C:\\old\\paint" << "Z:\\usr\\bin\\my editor" << "Z:\\usr\\bin\\my editor";
        QTest::newRow("chosen, none yet") << "" << "C:\\my tools\\record args" << "C:\\my tools\\record args";
    }
    void setupPicksTheEditor()
    {
        QFETCH(QString, before);
        QFETCH(QString, answer);
        QFETCH(QString, after);
        BarFixture f;
        Shared().ToolPath = before.toStdString();
        // With "-" no answer is given to the fake, which it treats as a cancelled dialog.
        if (answer != "-")
            f.services.openAnswer = answer.toStdString();
        f.bar->Setup();
        QCOMPARE(QString::fromStdString(Shared().ToolPath), after);
        QCOMPARE(f.services.openDialogs.size(), std::size_t(1));
        const forms::OpenDialogRequest& request = f.services.openDialogs[0];
        QCOMPARE(request.flags, 0x5804);
        QCOMPARE(request.filter, std::string("Programs (*.exe)|*.exe| All Files (*.*)|*.*"));
        QCOMPARE(request.filterIndex, 1);
        QCOMPARE(request.title, std::string("Pick BMP Tool executable"));
        QCOMPARE(request.programsFilter, 1);
        QVERIFY(f.services.messages.empty());
    }

    // The real dialog: "Programs" lists the files one may run, whatever their
    // names (on Windows, the .exe files), and the folders; "All Files" lists everything.
    void setupListsTheProgramsThatRun()
    {
        TempFolder folder;
        std::filesystem::create_directory(folder.Native("sub"));
        // The three files hold the same script text, and only "editor" is made runnable below.
        // Outside Windows the permission alone therefore decides what "Programs" lists, and
        // tool.exe is left out despite its name.
        for (const char* name : {"editor", "notes.txt", "tool.exe"})
            folder.Write(name, {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
        MakeRunnable(folder.Native("editor"));
        const QString previous = QDir::currentPath();
        // The current folder belongs to the whole process, so it is put back once the dialog has
        // closed.
        QDir::setCurrent(QString::fromStdString(folder.native())); // where a first dialog opens

        QStringList programs, all;
        bool seen = false;
        // Setup does not return while the dialog is open. The timer is set beforehand so that this
        // code runs from the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            auto* files = dialog->findChild<QFileSystemModel*>();
            // The view and the combo box are found by the object names Qt gives them in its own
            // file dialog; a dialog drawn by the system would have no such children.
            auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
            const QModelIndex source = files->index(QString::fromStdString(folder.native()));
            // What the view shows of the folder, whether through a proxy or not.
            // The folder's model holds the entries the dialog's name filter lets through.
            const auto listed = [&](int entriesRead) {
                // The model reads the folder in the background, so its rows arrive some time
                // later. Waiting for the exact count keeps a half-read folder from being compared.
                if (!QTest::qWaitFor([&] { return files->rowCount(source) == entriesRead; }))
                    return QStringList{"the folder was not read"};
                QStringList names;
                const QModelIndex root = view->rootIndex();
                for (int row = 0; row < view->model()->rowCount(root); ++row)
                    names << view->model()->index(row, 0, root).data().toString();
                // Sorted so that the comparison does not depend on how the view orders folders and
                // files.
                names.sort();
                return names;
            };
#ifdef _WIN32
            programs = listed(2); // "*.exe" and the folder
#else
            programs = listed(4); // every name, for a look at each
#endif
            // The user picks the second filter.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down);
            all = listed(4);
            // Ends the dialog's event loop; without it Setup would not return and the test would
            // hang.
            dialog->reject();
        });
        BarFixture f;
        forms::QtServices services;
        // The fixture's own bar talks to fake services, so a second one is built over the same
        // panes with the real ones, which open an actual dialog.
        frmBar bar(MenuPanes{f.File1, f.File2, f.Dir2, &f.window, f.quickView}, services);
        bar.Setup();
        QDir::setCurrent(previous);

        QVERIFY2(seen, "the open dialog showed");
#ifdef _WIN32
        QCOMPARE(programs, (QStringList{"sub", "tool.exe"})); // Windows runs .exe files, whatever else is set
#else
        QCOMPARE(programs, (QStringList{"editor", "sub"}));
#endif
        QCOMPARE(all, (QStringList{"editor", "notes.txt", "sub", "tool.exe"}));
    }

    // The command each item runs, seen by its effect; the separator and other
    // indices run nothing.
    void itemsRunTheirCommands_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("effect");
        QTest::newRow("0 Copy") << 0 << "copied";
        QTest::newRow("1 Delete") << 1 << "asked";
        QTest::newRow("2 Open") << 2 << "edited";
        QTest::newRow("3 separator") << 3 << "";
        QTest::newRow("4 Setup") << 4 << "picked";
        QTest::newRow("-1") << -1 << "";
        QTest::newRow("5") << 5 << "";
    }
    void itemsRunTheirCommands()
    {
        QFETCH(int, index);
        QFETCH(QString, effect);
        BarFixture f;
        // Every command gets what it needs to leave a trace: a selected row for Copy, a current
        // row and an editor path for Open, and a popup for Delete.
        Select(*f.File2, {0});
        f.File2->setCurrentRow(0);
        Shared().ToolPath = BarFixture::kTool;
        PoppedUpFrom(*f.bar, FileListId::Bitmaps);
        // With No as the answer Delete still leaves its question behind, but the files stay.
        f.services.answerYes = false;
        QGuiApplication::clipboard()->clear();
        if (index >= 0 && index < 5)
            f.bar->mnuFile[index]->trigger();
        // These indices go straight to OnMenuItem: -1 and 5 have no action to trigger, and the
        // separator is disabled, so triggering it would do nothing in any case.
        if (index == kSeparator || index < 0 || index >= 5)
            f.bar->OnMenuItem(index);

        QStringList seen;
        if (!QGuiApplication::clipboard()->image().isNull())
            seen << "copied";
        if (!f.services.questions.empty())
            seen << "asked";
        if (!f.Recorded().empty())
            seen << "edited";
        if (!f.services.openDialogs.empty())
            seen << "picked";
        // Joining the traces also catches an item that runs two commands: "copied,asked" matches
        // no row.
        QCOMPARE(seen.join(','), effect);
    }

    void runProgramReturnsAtOnceWhenNothingStarts_data()
    {
        QTest::addColumn<QString>("program"); // under the scratch folder
        QTest::newRow("missing program") << "my tools/missing";
        QTest::newRow("missing folder") << "no such folder/tool";
    }
    void runProgramReturnsAtOnceWhenNothingStarts()
    {
        QFETCH(QString, program);
        BarFixture f;
        bool eventsRan = false;
        // A zero timer fires as soon as events are processed, so if it has not fired, RunProgram
        // returned without entering its wait.
        QTimer::singleShot(0, [&] { eventsRan = true; });
        const std::optional<platform::StartError> why
            = RunProgram(std::vector<std::string>{f.folder.Native(program.toStdString()), "x"});
        QVERIFY2(!eventsRan, "no waiting: events were processed");
        QVERIFY(f.Recorded().empty());
        QVERIFY(why.has_value());
        QCOMPARE(why->reason, platform::StartFailure::NoSuchFile);
    }

    // The editor as the user set it, the reason the system gives, the warning.
    void anEditorThatCannotStartIsNamed_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing file") << "C:\\my tools\\missing"
                                      << "C:\\my tools\\missing cannot be started: no such file.";
        QTest::newRow("folder") << "C:\\my tools" << "C:\\my tools is a folder, not a program you may run.";
        QTest::newRow("not executable") << "C:\\my tools\\notes"
                                        << "C:\\my tools\\notes is not a program you may run.";
#ifndef _WIN32
        QTest::newRow("interpreter missing")
            << "C:\\my tools\\script"
            << "C:\\my tools\\script cannot be started: its interpreter /no/such/interpreter is missing.";
#endif
    }
    void anEditorThatCannotStartIsNamed()
    {
        QFETCH(QString, tool);
        QFETCH(QString, message);
        BarFixture f;
        const std::string script = "#!/no/such/interpreter\n";
        // Left without permission to run, for the "not executable" row.
        f.folder.Write("my tools/notes", {'x', '\n'});
        f.folder.Write("my tools/script", std::vector<std::uint8_t>(script.begin(), script.end()));
        // The script itself may be run and is found; what cannot be found is the interpreter named
        // in its first line. The expected message names that interpreter.
        MakeRunnable(f.folder.Native("my tools/script"));
        f.File2->setCurrentRow(0);
        Shared().ToolPath = tool.toStdString();
        // Starting from Maximized makes the change to Normal visible. The window ends up Normal
        // even though the editor did not start.
        f.window.SetState(forms::WindowState::Maximized);
        bool backAtMessage = false;
        // Looks at the window while the warning is up, since its state after Open returns would
        // not show which came first.
        f.services.onMessage = [&] {
            backAtMessage = f.window.isEnabled() && f.window.State() == forms::WindowState::Normal;
        };

        f.bar->Open();

        QCOMPARE(f.services.messages, std::vector<std::string>{"Warning!: " + message.toStdString()});
        QCOMPARE(f.services.icons, std::vector<forms::MessageIcon>{forms::MessageIcon::Exclamation});
        QVERIFY2(backAtMessage, "the window is back before the warning shows");
        QVERIFY(f.window.isEnabled());
        QVERIFY(f.Recorded().empty());
    }

    // Clicks and keys given while the editor runs never act, then or later;
    // the windows keep painting, and once it has ended input acts again.
    void inputDuringTheWaitIsDropped()
    {
        BarFixture f;
        // The ampersand makes Alt+E a shortcut for the button, which gives the test three ways to
        // press it: the mouse, the shortcut and Space while it has the focus.
        auto* button = new QPushButton(QStringLiteral("&Exit"), &f.window);
        button->setGeometry(10, 200, 80, 30);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The input is sent after 50 ms, well inside the 400 ms for which the editor sleeps.
        qputenv("QUILLMARSH_RECORD_SLEEP_MS", "400");
        int painted = 0;
        QTimer painting;
        QObject::connect(&painting, &QTimer::timeout, [&] { ++painted; });
        // A tick each 20 ms allows about 20 during the wait. The check below asks for 5, which
        // leaves room for a slow machine.
        painting.start(20);
        QTimer::singleShot(50, [&] {
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(&f.window, Qt::Key_E, Qt::AltModifier);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
        });

        QVERIFY(!RunProgram(std::vector<std::string>{f.folder.Native("my tools/record args")}).has_value());
        QCOMPARE(f.Recorded().size(), std::size_t(1));
        QTest::qWait(300); // anything held back would act now
        QCOMPARE(clicks, 0);
        QVERIFY2(painted >= 5, "events went on while the editor ran");

        // The same kinds of input are given again after the wait, to show that input was held off
        // only while the editor ran and not for good.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QTest::keyClick(&f.window, Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(clicks, 2);
    }

    void runProgramWaitsForTheEnd()
    {
        BarFixture f;
        qputenv("QUILLMARSH_RECORD_SLEEP_MS", "300");
        bool eventsRan = false;
        // Fires only if RunProgram handles events while it waits, the opposite of what is expected
        // when nothing starts.
        QTimer::singleShot(0, [&] { eventsRan = true; });
        const std::string tool = f.folder.Native("my tools/record args");
        const std::optional<platform::StartError> why
            = RunProgram(std::vector<std::string>{tool, "two words", "C:\\x\\y", "a\"b"});
        QVERIFY(!why.has_value());
        // The recorder writes only after its sleep: the record proves that RunProgram waited.
        QCOMPARE(f.Recorded(), (std::vector<std::string>{tool, "two words", "C:\\x\\y", "a\"b"}));
        QVERIFY2(eventsRan, "the windows were kept painting");
    }
};

QTEST_MAIN(FrmBarTest)
#include "frm_bar_test.moc"
