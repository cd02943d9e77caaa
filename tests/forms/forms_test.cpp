/*
 * Drives the form toolkit's real widgets and dialogs and checks what they show, return and signal.
 * Files and folders are real ones in a temporary folder that the widgets reach as drive C:, so
 * results are compared as drive-letter paths. Dialogs block their caller, so the tests that open
 * one set up a timer beforehand, which plays the user from inside the dialog's own event loop.
 * Each test runs with fixed screen figures of 15 units to a pixel.
 */
#include "forms/form.h"
#include "forms/latest_picture.h"
#include "forms/list_boxes.h"
#include "forms/picture_box.h"
#include "forms/qt_services.h"
#include "forms/screen.h"
#include "tests/temp_folder.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QtTest>

#include <optional>

namespace {

class CountingForm : public forms::Form {
public:
    int resizes = 0;

protected:
    void OnResize() override { ++resizes; }
};

} // namespace

class FormsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { forms::OverrideScreen(forms::ScreenMetrics{15, 15, 800, 600}); }
    void cleanup() { forms::OverrideScreen(std::nullopt); }

    void dialogFiltersMatchAnyCaseAndStarDotStarIsEverything()
    {
        // The string is a row of label and pattern pairs split at each bar. Each letter of a
        // pattern becomes a set of both cases, so BMP turns into [bB][mM][pP], and the space
        // before All Files is dropped. A bare *.* becomes *, as Qt would otherwise demand a dot in
        // the name.
        QCOMPARE(forms::QtNameFilters("Bitmaps (*.BMP)|*.BMP| All Files (*.*)|*.*"),
            QStringList({QStringLiteral("Bitmaps (*.BMP) (*.[bB][mM][pP])"), QStringLiteral("All Files (*.*) (*)")}));
        // Here *.* is just the start of a longer pattern and so is kept; only the letters change.
        QCOMPARE(forms::QtNameFilters("Textures (*.*af)|*.*af"), QStringList{QStringLiteral("Textures (*.*af) (*.*[aA][fF])")});
    }

    // The real dialogs take the request's flags: the overwrite prompt, and
    // whether only an existing file may be chosen.
    void fileDialogsFollowTheirFlags_data()
    {
        using namespace forms::dialog_flags;
        QTest::addColumn<bool>("save");
        QTest::addColumn<int>("flags");
        QTest::addColumn<bool>("existingOnly");
        QTest::addColumn<bool>("asksBeforeReplacing");
        // Save rows expect existingOnly to be false, since a new name must be allowed. In the open
        // rows the last column is not checked.
        QTest::newRow("save 2054") << true << 2054 << false << true;
        QTest::newRow("save, no overwrite prompt") << true << (kHideReadOnly | kPathMustExist) << false << false;
        QTest::newRow("open 0x5804") << false << 0x5804 << true << false;
        QTest::newRow("open, any name") << false << (kHideReadOnly | kPathMustExist) << false << false;
    }
    void fileDialogsFollowTheirFlags()
    {
        QFETCH(bool, save);
        QFETCH(int, flags);
        QFETCH(bool, existingOnly);
        QFETCH(bool, asksBeforeReplacing);
        TempFolder folder;
        forms::QtServices services;
        std::optional<QFileDialog::FileMode> mode;
        bool confirms = false;
        // Must be queued before the call below, which does not return until its dialog closes. The
        // timer fires inside the dialog's event loop, notes the settings and rejects the dialog;
        // without that the call would wait for a user.
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                mode = dialog->fileMode();
                confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
                dialog->reject();
            }
        });
        const std::optional<std::string> chosen = save
            ? services.SaveFileDialog(forms::SaveDialogRequest{flags, "All Files (*.*)|*.*", 1, "Save", "x", "C:\\"})
            : services.OpenFileDialog(forms::OpenDialogRequest{flags, "All Files (*.*)|*.*", 1, "Open", 0});

        QVERIFY(!chosen);
        QVERIFY2(mode, "the dialog showed");
        QCOMPARE(*mode == QFileDialog::ExistingFile, existingOnly);
        if (save)
            QCOMPARE(confirms, asksBeforeReplacing);
    }

    // A name in a folder that does not exist: refused with a warning and asked
    // again when the path must exist, else given back.
    void aMissingFolderIsRefusedWhenThePathMustExist_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("warnings");
        QTest::newRow("path must exist") << int(forms::dialog_flags::kPathMustExist) << 1;
        QTest::newRow("any path") << 0 << 0;
    }
    // Plays a user who types a path in a folder that does not exist. If the path must exist, the
    // order is dialog, warning, dialog again, cancel; if not, the first dialog's answer is
    // returned.
    void aMissingFolderIsRefusedWhenThePathMustExist()
    {
        QFETCH(int, flags);
        QFETCH(int, warnings);
        TempFolder folder;
        forms::QtServices services;
        const QString missing = QString::fromStdString(folder.Native("missing/x.bmp"));
        int dialogs = 0;
        QStringList warned;
        // Types the name into the first dialog, dismisses any warning, cancels a second dialog.
        bool dialogDue = true;
        // A repeating timer, since several modal windows can follow one another and each must be
        // answered while the one call is still running.
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                warned << box->text();
                box->accept();
                dialogDue = true;
            } else if (auto* dialog = qobject_cast<QFileDialog*>(modal); dialog && dialog->isVisible() && dialogDue) {
                // Cleared before accepting, so that later ticks do not type into the same dialog
                // again; a dismissed warning sets it anew.
                dialogDue = false;
                // The second dialog is cancelled, as typing the missing folder again would only
                // bring the next warning.
                if (++dialogs > 1) {
                    dialog->reject();
                    return;
                }
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(missing);
                // Called through QDialog, where accept() is public; in QFileDialog it is
                // protected. The call is virtual, so the file dialog's own version runs.
                static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept reads the name typed
            }
        });
        driver.start(10);

        const std::optional<std::string> chosen
            = services.SaveFileDialog(forms::SaveDialogRequest{flags, "All Files (*.*)|*.*", 1, "Save", "", "C:\\"});
        driver.stop();

        QCOMPARE(warned.size(), warnings);
        QCOMPARE(dialogs, 1 + warnings);
        if (warnings) {
            QVERIFY(!chosen);
            QVERIFY2(warned[0].startsWith(missing), qPrintable(warned[0]));
        } else {
            // Typed as a native path, given back as a drive-letter path.
            QCOMPARE(chosen, std::optional<std::string>("C:\\missing\\x.bmp"));
        }
    }

    // A borrowed picture is drawn from its owner's memory, unless that memory
    // was released first: then from the copy taken at the release.
    void aBorrowedPictureIsCopiedOnlyWhenItsMemoryIsReleased()
    {
        platform::BitmapInfo info;
        // 2 by 1 pixels at 8 bits: the row's 2 bytes are padded to 4, hence the image size of 4.
        info.header = {40, 2, 1, 1, 8, platform::kUncompressed, 4, 0, 0, 0, 0};
        // Table entries are 4 bytes in the order blue, green, red, unused, so 4 * 1 + 2 = 6 is the
        // red of entry 1.
        info.colours[4 * 1 + 2] = 255; // index 1: red
        info.colours[4 * 2 + 1] = 255; // index 2: green
        std::array<std::uint8_t, 8> memory{1, 1, 0, 0, 2, 2, 0, 0}; // two pictures of one row
        std::array<std::uint32_t, 2> pixels{};
        const platform::DeviceContext dc{pixels.data(), 2, 1, 2};
        const auto drawn = [&] { return pixels[0] & 0xFFFFFFu; };

        forms::LatestPicture latest;
        latest.Keep(info, memory.data(), true);
        // Bytes 4 to 7 do not touch the kept picture in bytes 0 to 3, so this release must not
        // cause a copy. Changing the first pixel to index 2 afterwards therefore shows as green.
        latest.Release(std::span(memory).subspan(4)); // the other picture's memory
        memory[0] = 2;
        QVERIFY(latest.DrawInto(dc));
        QCOMPARE(drawn(), 0x00FF00u); // not copied: drawn as the memory is now

        memory[0] = 1;
        latest.Keep(info, memory.data(), true);
        // Now the kept picture's own bytes are released, so it has to be copied here, while the
        // pixel is still red; the change to 2 must no longer show.
        latest.Release(std::span(memory).first(4));
        memory[0] = 2;
        QVERIFY(latest.DrawInto(dc));
        QCOMPARE(drawn(), 0xFF0000u); // copied before the change
    }

    // A box shows its background until something is drawn into it, without
    // an image of its own meanwhile; once drawn into, it shows the drawing.
    void anEmptyPictureBoxShowsItsBackgroundWithNoImage()
    {
        forms::PictureBox box(nullptr);
        box.resize(40, 30);
        const QColor background = box.palette().color(box.backgroundRole());
        const QImage empty = box.grab().toImage();
        QCOMPARE(empty.pixelColor(0, 0), background);
        QCOMPARE(empty.pixelColor(39, 29), background);
        // Painting an empty box must not create its image as a side effect.
        QVERIFY(box.canvas().IsUnused());

        box.canvas().Image().fill(QColor(0x12, 0x34, 0x56));
        QCOMPARE(box.grab().toImage().pixelColor(20, 15), QColor(0x12, 0x34, 0x56));
    }

    void sizeChangesRunTheResizeHandlerAtOnce()
    {
        CountingForm form;
        const int before = form.resizes;
        // 640 pixels at 15 units each. No event loop runs before the count is checked, so the
        // handler has to run inside the setter.
        form.SetWidth(640 * 15);
        QCOMPARE(form.resizes, before + 1);
        form.SetHeight(480 * 15);
        QCOMPARE(form.resizes, before + 2);
        // The width is that of the outer frame, borders included.
        QCOMPARE(form.Width(), form.frameGeometry().width() * 15.0);
        form.SetHeight(480 * 15); // no change, no run
        QCOMPARE(form.resizes, before + 2);
        form.show();
        QVERIFY(form.resizes > before + 2); // the first showing runs it once more
    }

    void fileListMatchesItsPatternInItsFolder()
    {
        TempFolder folder;
        for (const char* name : {"b.xaf", "A.XAF", "c.bmp"})
            folder.Write(name, {0});
        forms::FileListBox list(nullptr);
        list.SetPattern("*.*af");
        list.SetPath("C:\\");
        QCOMPARE(list.Names(), (std::vector<std::string>{"A.XAF", "b.xaf"}));
        list.setCurrentRow(1);
        QCOMPARE(list.SelectedNames(), std::vector<std::string>{"b.xaf"});
        QCOMPARE(list.PathOf("b.xaf"), std::string("C:\\\\b.xaf")); // a drive root gives two backslashes
        folder.Write("a0.xaf", {0});
        QSignalSpy clicks(&list, &forms::FileListBox::Clicked);
        list.Refresh();
        QCOMPARE(list.Names(), (std::vector<std::string>{"A.XAF", "a0.xaf", "b.xaf"}));
        // b.xaf is still there, yet re-reading drops the selection and the current row.
        QVERIFY(list.SelectedNames().empty());
        QCOMPARE(list.currentRow(), -1);
        QCOMPARE(clicks.count(), 0); // re-reading is not the user's doing
    }

    // Whichever way the focus enters a list without a caret, the first Down
    // selects the first file and the next Down the second.
    void theFirstDownSelectsTheFirstFile_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("backAfterReread");
        QTest::newRow("tabbed in") << int(Qt::TabFocusReason) << false;
        QTest::newRow("shift-tabbed in") << int(Qt::BacktabFocusReason) << false;
        QTest::newRow("window activated") << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("back after a re-read") << int(Qt::TabFocusReason) << true;
    }
    void theFirstDownSelectsTheFirstFile()
    {
        QFETCH(int, reason);
        QFETCH(bool, backAfterReread);
        TempFolder folder;
        for (const char* name : {"a.xaf", "b.xaf", "c.xaf"})
            folder.Write(name, {0});
        QWidget window;
        auto* list = new forms::FileListBox(&window);
        auto* elsewhere = new QLineEdit(&window);
        elsewhere->move(0, 200);
        list->SetPattern("*.*af");
        list->SetPath("C:\\");
        window.show();
        window.activateWindow();
        // A widget gets the keyboard focus only in an active window, so the focus checks below
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const auto enter = [&] {
            list->setFocus(static_cast<Qt::FocusReason>(reason));
            QVERIFY(list->hasFocus());
        };
        enter();
        if (backAfterReread) {
            // Puts the caret on the last file, then re-reads the folder while the focus is
            // elsewhere, which must take the caret away.
            QTest::keyClick(list, Qt::Key_End);
            elsewhere->setFocus(Qt::TabFocusReason);
            list->Refresh();
            enter();
        }
        // Entering must leave the list without a current row. Had it been put on a.xaf already,
        // the first Down would go on to b.xaf.
        QCOMPARE(list->currentRow(), -1);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->SelectedNames(), std::vector<std::string>{"a.xaf"});
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->SelectedNames(), std::vector<std::string>{"b.xaf"});
    }

    void folderListShowsThePathAndSubfolders()
    {
        TempFolder folder;
        std::filesystem::create_directories(folder.Native("skins/plane"));
        std::filesystem::create_directories(folder.Native("skins/other"));
        forms::DirListBox dirs(nullptr);
        QSignalSpy changed(&dirs, &forms::DirListBox::PathChanged);
        // The drive letter is put in upper case and the trailing backslash removed; a drive root,
        // further down, keeps its own.
        QVERIFY(dirs.SetPath("c:\\skins\\"));
        QCOMPARE(dirs.Path(), std::string("C:\\skins"));
        QCOMPARE(changed.count(), 1);
        QStringList shown;
        for (int i = 0; i < dirs.count(); ++i)
            shown << dirs.item(i)->text().trimmed();
        // The drive comes first, then the open folder, then its subfolders by name. Rows are
        // trimmed beforehand, so indentation does not count.
        QCOMPARE(shown, QStringList({"C:\\", "skins", "other", "plane"}));
        QVERIFY(!dirs.SetPath("C:\\missing"));
        QCOMPARE(dirs.Path(), std::string("C:\\skins"));

        dirs.setCurrentRow(3);
        QTest::keyClick(&dirs, Qt::Key_Return);
        QCOMPARE(dirs.Path(), std::string("C:\\skins\\plane"));
        QVERIFY(dirs.SetPath("C:\\"));
        QCOMPARE(dirs.Path(), std::string("C:\\"));
        // A bare drive goes back to the folder last opened on it.
        QVERIFY(dirs.SetPath("C:\\skins\\other"));
        QVERIFY(dirs.SetPath("Z:"));
        // The form in which a drive list shows its entries: only the letter counts, and the label
        // is not taken as a path.
        QVERIFY(dirs.SetPath("c: [/somewhere]"));
        QCOMPARE(dirs.Path(), std::string("C:\\skins\\other"));

        QSignalSpy failed(&dirs, &forms::DirListBox::OpenFailed);
        std::filesystem::remove(folder.Native("skins/other"));
        dirs.setCurrentRow(0);
        QVERIFY(dirs.SetPath("C:\\skins"));
        // Removed after the list was read, so its row is still shown. Opening it must signal the
        // failure once and leave the open folder as it was.
        std::filesystem::remove(folder.Native("skins/plane"));
        dirs.setCurrentRow(dirs.count() - 1); // "plane", gone meanwhile
        QTest::keyClick(&dirs, Qt::Key_Return);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(dirs.Path(), std::string("C:\\skins"));
    }

    void driveListShowsEachDriveAsWindowsDoes()
    {
        TempFolder folder;
        using platform::DriveKind;
        // The list takes letter, kind and label from this table, so the table must be set before
        // the list is built.
        platform::SetDrives(platform::DriveTable({
            {'A', folder.Native("floppy"), DriveKind::Removable, ""},
            {'C', folder.native(), DriveKind::Fixed, "SYSTEM"},
            {'E', folder.Native("cd"), DriveKind::CdRom, "PAINTKIT 2"},
            {'N', folder.Native("net"), DriveKind::Network, "\\\\server\\skins"},
        }));
        forms::DriveListBox drives(nullptr);
        const QStringList expected{"a:", "c: [SYSTEM]", "e: [PAINTKIT 2]", "n: [\\\\server\\skins]"};
        QStringList shown;
        for (int i = 0; i < drives.count(); ++i)
            shown << drives.itemText(i);
        QCOMPARE(shown, expected);

        // Each kind has its own icon: a drive list tells a stick from a disk at a glance.
        const auto iconOf = [&drives](int row) { return drives.itemIcon(row).pixmap(16, 16).toImage(); };
        // Icons are compared as 16 by 16 images, as QIcon has no comparison of its own.
        const auto standard = [&drives](QStyle::StandardPixmap icon) {
            return drives.style()->standardIcon(icon).pixmap(16, 16).toImage();
        };
        QCOMPARE(iconOf(0), standard(QStyle::SP_DriveFDIcon));
        QCOMPARE(iconOf(1), standard(QStyle::SP_DriveHDIcon));
        QCOMPARE(iconOf(2), standard(QStyle::SP_DriveCDIcon));
        QCOMPARE(iconOf(3), standard(QStyle::SP_DriveNetIcon));
        // The four checks above would also pass if the style used one picture for floppy and disk;
        // this one rules that out.
        QVERIFY(iconOf(0) != iconOf(1));

        QVERIFY(drives.SetDrive("N:\\"));
        QCOMPARE(drives.Letter(), 'N');
        QCOMPARE(drives.Drive(), std::string("n: [\\\\server\\skins]"));
        // An unknown drive is refused and the choice stays on N.
        QVERIFY(!drives.SetDrive("Q:\\"));
        QCOMPARE(drives.Letter(), 'N');
    }

#ifndef _WIN32
    // This test sets no drive table of its own; the last entry stands for the file system's root
    // and shows / where a volume name would be.
    void driveListNamesLinuxDrivesByTheirRoot()
    {
        TempFolder folder;
        forms::DriveListBox drives(nullptr);
        QCOMPARE(drives.itemText(drives.count() - 1), QStringLiteral("z: [/]"));
    }
#endif
};

QTEST_MAIN(FormsTest)
#include "forms_test.moc"
