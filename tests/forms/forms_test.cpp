#include "forms/form.h"
#include "forms/list_boxes.h"
#include "forms/qt_services.h"
#include "forms/screen.h"
#include "tests/temp_folder.h"

#include <QtTest>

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
        QCOMPARE(forms::QtNameFilters("Bitmaps (*.BMP)|*.BMP| All Files (*.*)|*.*"),
            QStringList({QStringLiteral("Bitmaps (*.BMP) (*.[bB][mM][pP])"), QStringLiteral("All Files (*.*) (*)")}));
        QCOMPARE(forms::QtNameFilters("Textures (*.*af)|*.*af"), QStringList{QStringLiteral("Textures (*.*af) (*.*[aA][fF])")});
    }

    void sizeChangesRunTheResizeHandlerAtOnce()
    {
        CountingForm form;
        const int before = form.resizes;
        form.SetWidth(640 * 15);
        QCOMPARE(form.resizes, before + 1);
        form.SetHeight(480 * 15);
        QCOMPARE(form.resizes, before + 2);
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
        list.item(1)->setSelected(true);
        folder.Write("a0.xaf", {0});
        list.Refresh();
        QCOMPARE(list.Names(), (std::vector<std::string>{"A.XAF", "a0.xaf", "b.xaf"}));
        QCOMPARE(list.selectedItems().size(), 1);
        QCOMPARE(list.selectedItems().first()->text(), QStringLiteral("b.xaf"));
    }

    void folderListShowsThePathAndSubfolders()
    {
        TempFolder folder;
        std::filesystem::create_directories(folder.Native("skins/plane"));
        std::filesystem::create_directories(folder.Native("skins/other"));
        forms::DirListBox dirs(nullptr);
        QSignalSpy changed(&dirs, &forms::DirListBox::PathChanged);
        QVERIFY(dirs.SetPath("c:\\skins\\"));
        QCOMPARE(dirs.Path(), std::string("C:\\skins"));
        QCOMPARE(changed.count(), 1);
        QStringList shown;
        for (int i = 0; i < dirs.count(); ++i)
            shown << dirs.item(i)->text().trimmed();
        QCOMPARE(shown, QStringList({"C:\\", "skins", "other", "plane"}));
        QVERIFY(!dirs.SetPath("C:\\missing"));
        QCOMPARE(dirs.Path(), std::string("C:\\skins"));

        dirs.setCurrentRow(3);
        QTest::keyClick(&dirs, Qt::Key_Return);
        QCOMPARE(dirs.Path(), std::string("C:\\skins\\plane"));
        QVERIFY(dirs.SetPath("C:\\"));
        QCOMPARE(dirs.Path(), std::string("C:\\"));
    }

    void driveListNamesDrivesByLetterAndRoot()
    {
        TempFolder folder;
        forms::DriveListBox drives(nullptr);
        QCOMPARE(drives.count(), 2);
        QCOMPARE(drives.itemText(1), QStringLiteral("z: [/]"));
        QVERIFY(drives.SetDrive("Z:\\"));
        QCOMPARE(drives.Letter(), 'Z');
        QVERIFY(!drives.SetDrive("Q:\\"));
        QCOMPARE(drives.Letter(), 'Z');
    }
};

QTEST_MAIN(FormsTest)
#include "forms_test.moc"
