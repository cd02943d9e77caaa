#include "tests/main_window/window_fixture.h"

#include <QtTest>

namespace {

void Select(forms::FileListBox& list, std::initializer_list<int> rows)
{
    list.clearSelection();
    for (int row : rows)
        list.item(row)->setSelected(true);
}

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void convertsTheSelectedTexturesInListOrder()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.SetCheckValue(0); // ask for every name: the dialogs show the order
        Select(*w.File1, {3, 0, 2});
        f.services.saveAnswers = {"C:\\bmp\\first", "C:\\bmp\\second", "C:\\bmp\\third"};
        w.OnBtnBmpClick();
        QCOMPARE(f.services.saveDialogs.size(), std::size_t(3));
        QCOMPARE(f.services.saveDialogs[0].proposedName, std::string("a"));
        QCOMPARE(f.services.saveDialogs[1].proposedName, std::string("c"));
        QCOMPARE(f.services.saveDialogs[2].proposedName, std::string("d"));
        QCOMPARE(f.folder.Read("bmp/third").size(), std::size_t(66614));
        QVERIFY(f.services.messages.empty());
        QCOMPARE(f.QuickViewColour(), WindowFixture::TextureColour(3)); // the last one stays in view
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"x.bmp", "y.bmp"})); // "first".. have no .bmp
    }

    void aFailingFileIsReportedAndTheRestConverted()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        Select(*w.File1, {0, 1, 2});
        std::filesystem::remove(f.folder.Native("tex/b.xaf")); // gone after it was listed
        std::vector<std::string> listedAtMessage;
        f.services.onMessage = [&] { if (listedAtMessage.empty()) listedAtMessage = w.File2->Names(); };
        w.OnBtnBmpClick();
        QCOMPARE(f.services.messages, (std::vector<std::string>{"Critical Error!: Error Creating Texture File (P1)",
            "Critical Error!: Error Reading Texture File (P3)"}));
        // The list is up to date whenever a message box appears.
        QCOMPARE(listedAtMessage, (std::vector<std::string>{"a.xaf.BMP", "x.bmp", "y.bmp"}));
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"a.xaf.BMP", "c.xaf.BMP", "x.bmp", "y.bmp"}));
        QVERIFY(!f.folder.Exists("bmp/b.xaf.BMP"));
    }

    void nothingSelectedDoesNothing()
    {
        WindowFixture f;
        f.window->OnBtnBmpClick();
        f.window->OnBtnAfClick();
        QCOMPARE(f.window->File2->Names(), (std::vector<std::string>{"x.bmp", "y.bmp"}));
        QVERIFY(f.services.messages.empty());
        QVERIFY(f.services.saveDialogs.empty());
    }

    void cancellingTheSecondDialogSkipsOnlyThatFile()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.SetCheckValue(0);
        Select(*w.File1, {0, 1, 2});
        f.services.saveAnswers = {"C:\\bmp\\one.bmp", std::nullopt, "C:\\bmp\\three.bmp"};
        w.OnBtnBmpClick();
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"one.bmp", "three.bmp", "x.bmp", "y.bmp"}));
        QVERIFY(f.services.messages.empty());
    }

    void bitmapsConvertBackIntoTheTextureFolder()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        Select(*w.File1, {4});
        w.OnBtnBmpClick();
        std::filesystem::remove(f.folder.Native("tex/e.xaf"));
        w.File2->Refresh();
        Select(*w.File2, {0});
        w.OnBtnAfClick();
        QCOMPARE(f.folder.Read("tex/e.xaf"), std::vector<std::uint8_t>(kTextureBytes, WindowFixture::TextureIndex(4)));
        QVERIFY(w.File1->SelectedNames().empty());
        QCOMPARE(w.File1->count(), 5);
    }

    void quickViewShowsTheLowestSelectedItem()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        Select(*w.File1, {3, 1});
        w.OnFile1Click();
        QCOMPARE(f.QuickViewColour(), WindowFixture::TextureColour(1));
        QVERIFY(!Shared().PreviewMode);
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"x.bmp", "y.bmp"})); // nothing written

        Select(*w.File1, {});
        w.OnFile1Click(); // the last selected item removed: the picture stays
        QCOMPARE(f.QuickViewColour(), WindowFixture::TextureColour(1));
        QVERIFY(!Shared().PreviewMode);
    }

    void clickingAnItemShowsIt()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, {}, w.File1->visualItemRect(w.File1->item(2)).center());
        QCOMPARE(f.QuickViewColour(), WindowFixture::TextureColour(2));
        QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, Qt::ControlModifier,
            w.File1->visualItemRect(w.File1->item(0)).center());
        QCOMPARE(f.QuickViewColour(), WindowFixture::TextureColour(0));
    }

    void aDriveRootFolderStillNamesTheFile()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        f.folder.Write("root.xaf", std::vector<std::uint8_t>(kTextureBytes, 7));
        QVERIFY(w.Dir1->SetPath("C:\\"));
        QCOMPARE(w.File1->PathOf("root.xaf"), std::string("C:\\\\root.xaf"));
        Select(*w.File1, {0});
        w.OnBtnBmpClick();
        QVERIFY(f.services.messages.empty());
        QCOMPARE(f.folder.Read("bmp/root.xaf.BMP").size(), std::size_t(66614));
    }
};

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
