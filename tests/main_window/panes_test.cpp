#include "tests/main_window/window_fixture.h"

#include <QtTest>

namespace {

struct ButtonStates {
    bool bmp, af, view;
    bool operator==(const ButtonStates&) const = default;
};

ButtonStates States(const MainApp& w)
{
    return {w.btnBMP->isEnabled(), w.btnAF->isEnabled(), w.btnView->isEnabled()};
}

char* Describe(const ButtonStates& s)
{
    return QTest::toString(QStringLiteral("btnBMP %1, btnAF %2, btnView %3")
                               .arg(s.bmp ? "on" : "off", s.af ? "on" : "off", s.view ? "on" : "off"));
}

// One step of what the user does, as the handlers hear of it.
void Play(MainApp& w, const QString& step)
{
    if (step == "enter File1") w.OnFile1GotFocus();
    else if (step == "leave File1") w.OnFile1LostFocus();
    else if (step == "enter File2") w.OnFile2GotFocus();
    else if (step == "leave File2") w.OnFile2LostFocus();
    else if (step == "select first texture") w.File1->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    else if (step == "ctrl-add third texture") w.File1->setCurrentRow(2, QItemSelectionModel::Select);
    else if (step == "ctrl-remove caret") w.File1->setCurrentRow(2, QItemSelectionModel::Deselect);
    else if (step == "select first bitmap") w.File2->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    else if (step == "open empty folder left") w.Dir1->SetPath("C:\\empty");
    else if (step == "open empty folder right") w.Dir2->SetPath("C:\\empty");
    else if (step == "open texture folder right") w.Dir2->SetPath("C:\\tex");
    else QFAIL(qPrintable("unknown step " + step));
}

} // namespace

namespace QTest {
template<> char* toString(const ButtonStates& s) { return Describe(s); }
} // namespace QTest

class PanesTest : public QObject {
    Q_OBJECT

private slots:
    void buttonsFollowTheFocus_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("bmp");
        QTest::addColumn<bool>("af");
        QTest::addColumn<bool>("view");
        QTest::newRow("start-up") << QStringList{} << false << false << true;
        QTest::newRow("enter File1 with items") << QStringList{"enter File1"} << true << false << true;
        QTest::newRow("enter File1 empty") << QStringList{"open empty folder left", "enter File1"} << false << false << false;
        QTest::newRow("tab through File1 selecting nothing") << QStringList{"enter File1", "leave File1"} << false << false << true;
        QTest::newRow("leave File1 on a selected caret")
            << QStringList{"enter File1", "select first texture", "leave File1"} << true << false << true;
        QTest::newRow("leave File1 after ctrl removed the caret")
            << QStringList{"enter File1", "select first texture", "ctrl-add third texture", "ctrl-remove caret", "leave File1"}
            << false << false << true;
        QTest::newRow("enter File2 with items") << QStringList{"enter File1", "enter File2"} << false << true << true;
        QTest::newRow("enter File2 empty")
            << QStringList{"open empty folder right", "enter File1", "enter File2"} << false << false << true;
        QTest::newRow("leave File2 on a selected caret")
            << QStringList{"enter File2", "select first bitmap", "leave File2"} << false << true << true;
        QTest::newRow("leave File2 without a caret") << QStringList{"enter File2", "leave File2"} << false << false << true;
        QTest::newRow("right folder change disables btnAF")
            << QStringList{"enter File2", "select first bitmap", "open texture folder right"} << false << false << true;
        QTest::newRow("left folder change without textures")
            << QStringList{"enter File1", "select first texture", "open empty folder left"} << false << false << false;
        QTest::newRow("the right pane never changes btnView")
            << QStringList{"open empty folder left", "open empty folder right", "enter File2", "open texture folder right"}
            << false << false << false;
    }
    void buttonsFollowTheFocus()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, bmp);
        QFETCH(bool, af);
        QFETCH(bool, view);
        WindowFixture f;
        for (const QString& step : steps)
            Play(*f.window, step);
        QCOMPARE(States(*f.window), (ButtonStates{bmp, af, view}));
    }

    void enteringOneListClearsTheOthersSelection()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Real clicks: focus moves first, then the selection changes.
        QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, {}, w.File1->visualItemRect(w.File1->item(1)).center());
        QCOMPARE(w.File1->SelectedNames(), std::vector<std::string>{"b.xaf"});
        QVERIFY(w.btnBMP->isEnabled());
        QTest::mouseClick(w.File2->viewport(), Qt::LeftButton, {}, w.File2->visualItemRect(w.File2->item(0)).center());
        QVERIFY(w.File1->SelectedNames().empty());
        QVERIFY(!w.btnBMP->isEnabled());
        QVERIFY(w.btnAF->isEnabled());
        QCOMPARE(w.File2->SelectedNames(), std::vector<std::string>{"x.bmp"});
    }

    void aDisabledButtonIgnoresTheClickThatTookTheFocus()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.File1->setFocus();
        QTRY_VERIFY(w.btnBMP->isEnabled()); // focus arrived, nothing selected
        QTest::mouseClick(w.btnBMP, Qt::LeftButton);
        QVERIFY(!w.btnBMP->isEnabled());
        QVERIFY(!f.folder.Exists("bmp/a.xaf.BMP"));
    }

    void pickingADriveOpensItsCurrentFolder()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.OnFile1GotFocus();
        platform::SetCurrentFolder("Z:\\tmp");
        QVERIFY(w.Drive1->SetDrive("Z:"));
        QCOMPARE(w.Dir1->Path(), std::string("Z:\\tmp"));
        QCOMPARE(w.File1->Path(), std::string("Z:\\tmp"));
        QVERIFY(!w.btnBMP->isEnabled());
        QVERIFY(w.Drive1->SetDrive("C:"));
        QCOMPARE(w.Dir1->Path(), std::string("C:\\bmp")); // C: remembers the folder opened last on it
    }

    void aDriveNotReadyLeavesThePaneAndSaysSo()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        QVERIFY(w.Drive2->SetDrive("E:"));
        QCOMPARE(w.Drive2->Letter(), 'C');
        QCOMPARE(w.Dir2->Path(), std::string("C:\\bmp"));
        QCOMPARE(f.services.messages.size(), std::size_t(1));
        QVERIFY(f.services.messages[0].find("e: [") != std::string::npos);
    }

    void aFolderThatHasGoneIsReportedAndLeft()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        std::filesystem::create_directory(f.folder.Native("tex/old"));
        QVERIFY(w.Dir1->SetPath("C:\\tex"));
        std::filesystem::remove_all(f.folder.Native("tex"));
        w.Dir1->setCurrentRow(w.Dir1->count() - 1); // "old"
        QTest::keyClick(w.Dir1, Qt::Key_Return);
        QCOMPARE(f.services.messages.size(), std::size_t(1));
        QCOMPARE(w.Dir1->Path(), std::string("C:\\")); // the nearest folder still there
        QCOMPARE(w.File1->Path(), std::string("C:\\"));
    }
};

QTEST_MAIN(PanesTest)
#include "panes_test.moc"
