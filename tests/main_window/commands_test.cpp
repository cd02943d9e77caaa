#include "tests/forms/select_rows.h"
#include "tests/main_window/window_fixture.h"

#include <QtTest>
#include <chrono>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, QByteArray::fromStdString(value));
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void convertsTheSelectedTexturesInListOrder()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.SetCheck1Value(0); // ask for every name: the dialogs show the order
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
        Select(*w.File1, {0, 1, 2, 3}); // the quick view shows a.xaf
        std::filesystem::remove(f.folder.Native("tex/c.xaf")); // gone after it was listed
        std::vector<std::string> listedAtMessage;
        QColor viewAtMessage;
        f.services.onMessage = [&] {
            if (listedAtMessage.empty()) {
                listedAtMessage = w.File2->Names();
                viewAtMessage = f.QuickViewColour();
            }
        };
        w.OnBtnBmpClick();
        QCOMPARE(f.services.messages, (std::vector<std::string>{"Critical Error!: Error Creating Texture File (P1)",
            "Critical Error!: Error Reading Texture File (P3)"}));
        // The list and the quick view are up to date whenever a message box appears.
        QCOMPARE(listedAtMessage, (std::vector<std::string>{"a.xaf.BMP", "b.xaf.BMP", "x.bmp", "y.bmp"}));
        QCOMPARE(viewAtMessage, WindowFixture::TextureColour(1));
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"a.xaf.BMP", "b.xaf.BMP", "d.xaf.BMP", "x.bmp", "y.bmp"}));
        QVERIFY(!f.folder.Exists("bmp/c.xaf.BMP"));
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
        w.SetCheck1Value(0);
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

    // A batch of all five textures while the clock moves on by a step at each
    // reading (one at the start, one after each file): the quick view draws
    // once per 16 ms frame and at the end, and the progress window shows up
    // only for a batch still running past a second.
    void aBatchDrawsPerFrameAndShowsProgressPastASecond_data()
    {
        QTest::addColumn<int>("stepMs");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<std::vector<int>>("progressShown");
        QTest::newRow("clock standing still: the last picture only") << 0 << 1 << std::vector<int>{};
        QTest::newRow("5 ms a file: one frame after 20 ms, then the end") << 5 << 2 << std::vector<int>{};
        QTest::newRow("20 ms a file: a frame after each") << 20 << 5 << std::vector<int>{};
        QTest::newRow("240 ms a file: done when the second is past") << 240 << 5 << std::vector<int>{};
        QTest::newRow("300 ms a file: progress from 1.2 s on") << 300 << 5 << std::vector<int>{4, 5};
    }
    void aBatchDrawsPerFrameAndShowsProgressPastASecond()
    {
        QFETCH(int, stepMs);
        QFETCH(int, drawn);
        QFETCH(std::vector<int>, progressShown);
        WindowFixture f;
        MainApp& w = *f.window;
        f.services.clockStep = std::chrono::milliseconds(stepMs);
        Select(*w.File1, {0, 1, 2, 3, 4});
        const int drawnBefore = w.Picture1->picturesDrawn();
        w.OnBtnBmpClick();
        QCOMPARE(w.Picture1->picturesDrawn() - drawnBefore, drawn);
        QCOMPARE(f.QuickViewColour(), WindowFixture::TextureColour(4)); // the last one, always
        if (progressShown.empty()) {
            QVERIFY(f.services.progress.empty());
        } else {
            QCOMPARE(f.services.progress.size(), std::size_t(1));
            QCOMPARE(f.services.progress[0].total, 5);
            QCOMPARE(f.services.progress[0].done, progressShown);
            QVERIFY(!f.services.progress[0].open); // closed with the batch
        }
        QCOMPARE(w.File2->count(), 7);
        QVERIFY(f.services.messages.empty());
    }

    void cancelStopsAfterTheCurrentFile()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        f.services.clockStep = std::chrono::milliseconds(300);
        f.services.cancelAtDone = 4; // pressed while the window shows "4 of 5"
        Select(*w.File1, {0, 1, 2, 3, 4});
        w.OnBtnBmpClick();
        QCOMPARE(f.services.progress.size(), std::size_t(1));
        QCOMPARE(f.services.progress[0].done, std::vector<int>{4});
        QVERIFY(!f.services.progress[0].open);
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"a.xaf.BMP", "b.xaf.BMP", "c.xaf.BMP", "d.xaf.BMP",
            "x.bmp", "y.bmp"}));
        QCOMPARE(f.QuickViewColour(), WindowFixture::TextureColour(3));
    }

    // A message box mid-batch appears over the open progress window.
    void aMessageBoxMidBatchShowsOverTheProgress()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        f.services.clockStep = std::chrono::milliseconds(300);
        Select(*w.File1, {0, 1, 2, 3, 4});
        std::filesystem::remove(f.folder.Native("tex/e.xaf"));
        std::vector<bool> progressOpen;
        f.services.onMessage = [&] {
            progressOpen.push_back(!f.services.progress.empty() && f.services.progress.back().open);
        };
        w.OnBtnBmpClick();
        QCOMPARE(f.services.messages, (std::vector<std::string>{"Critical Error!: Error Creating Texture File (P1)",
            "Critical Error!: Error Reading Texture File (P3)"}));
        QCOMPARE(progressOpen, (std::vector<bool>{true, true}));
        QVERIFY(!f.services.progress.back().open);
        QCOMPARE(f.QuickViewColour(), QColor(255, 0, 0)); // the missing texture drawn from zeros: palette entry 0
    }

    // Clicks and keys that reach the window while a batch lets the toolkit
    // catch up are dropped: no second batch, no Exit, no new selection.
    void inputDuringABatchIsDropped()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SetCheck1Value(0); // a dialog per file: a second batch would ask again
        f.services.saveAnswers = {"C:\\bmp\\one.bmp", "C:\\bmp\\two.bmp", "C:\\bmp\\three.bmp"};
        f.services.clockStep = std::chrono::milliseconds(20);
        Select(*w.File1, {0, 1, 2});
        w.btnBMP->setEnabled(true); // as entering the list left it
        bool fired = false;
        QTimer::singleShot(0, &w, [&] {
            fired = true;
            QTest::mouseClick(w.btnBMP, Qt::LeftButton);
            QTest::mouseClick(w.btnExit, Qt::LeftButton);
            QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, {}, w.File1->visualItemRect(w.File1->item(4)).center());
            QTest::keyClick(w.File1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&w, Qt::Key_E, Qt::AltModifier); // Exit's access key
        });
        w.OnBtnBmpClick();
        QCoreApplication::processEvents(); // nothing held back for later either
        QVERIFY(fired);
        QCOMPARE(f.services.saveDialogs.size(), std::size_t(3));
        QVERIFY(w.isVisible());
        QVERIFY(!w.btnExit->isDown()); // an access key presses the button, to click it a moment later
        QCOMPARE(w.File1->SelectedNames(), (std::vector<std::string>{"a.xaf", "b.xaf", "c.xaf"}));
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"one.bmp", "three.bmp", "two.bmp", "x.bmp", "y.bmp"}));

        // Once the batch is over the window takes input again.
        QTest::mouseClick(w.File1->viewport(), Qt::LeftButton, {}, w.File1->visualItemRect(w.File1->item(4)).center());
        QCOMPARE(w.File1->SelectedNames(), std::vector<std::string>{"e.xaf"});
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

    // A file a conversion replaces goes to the desktop's trash first, unchanged,
    // for either command; a conversion that fails leaves it where it was.
    void aReplacedFileGoesToTheTrash()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        // A home on the scratch folder's own file system: its trash is the one in XDG_DATA_HOME.
        const ScopedVariable home("HOME", f.folder.Native("home"));
        const ScopedVariable data("XDG_DATA_HOME", f.folder.Native("home/data"));
        std::filesystem::create_directories(f.folder.Native("home/data"));
        const std::vector<std::uint8_t> painting{'B', 'M', 'p', 'a', 'i', 'n', 't', 0, 1, 2};
        f.folder.Write("bmp/a.xaf.BMP", painting);
        const std::vector<std::uint8_t> texture = f.folder.Read("tex/a.xaf");

        Select(*w.File1, {0});
        w.OnBtnBmpClick();
        QVERIFY(f.services.messages.empty());
        QCOMPARE(f.folder.Read("home/data/Trash/files/a.xaf.BMP"), painting);
        QVERIFY(f.folder.Exists("home/data/Trash/info/a.xaf.BMP.trashinfo"));
        QCOMPARE(f.folder.Read("bmp/a.xaf.BMP").size(), std::size_t(66614));

        w.File2->Refresh();
        Select(*w.File2, {0}); // a.xaf.BMP back over a.xaf
        w.OnBtnAfClick();
        QVERIFY(f.services.messages.empty());
        QCOMPARE(f.folder.Read("home/data/Trash/files/a.xaf"), texture);
        QCOMPARE(f.folder.Read("tex/a.xaf"), texture);

        // Refused at once: a read-only target.
        const std::vector<std::uint8_t> kept{1, 2, 3};
        f.folder.Write("bmp/b.xaf.BMP", kept);
        std::filesystem::permissions(f.folder.Native("bmp/b.xaf.BMP"), std::filesystem::perms::owner_read);
        Select(*w.File1, {1});
        w.OnBtnBmpClick();
        QCOMPARE(f.services.messages, std::vector<std::string>{"Critical Error!: Error Writing BMP File (P7)"});
        QCOMPARE(f.folder.Read("bmp/b.xaf.BMP"), kept);
        QVERIFY(!f.folder.Exists("home/data/Trash/files/b.xaf.BMP"));
#ifndef _WIN32
        // Failing while the new file is written: past a file-size limit.
        f.folder.Write("bmp/c.xaf.BMP", kept);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit before = limit;
        limit.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
        Select(*w.File1, {2});
        w.OnBtnBmpClick();
        setrlimit(RLIMIT_FSIZE, &before);
        QCOMPARE(f.services.messages.size(), std::size_t(2));
        QCOMPARE(f.folder.Read("bmp/c.xaf.BMP"), kept);
        QVERIFY(!f.folder.Exists("home/data/Trash/files/c.xaf.BMP"));
#endif
    }

    // Without a trash on the file system (here: none can be made) the new file takes the old one's place.
    void withoutATrashAFileIsReplaced()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        const ScopedVariable home("HOME", f.folder.Native("home"));
        const ScopedVariable data("XDG_DATA_HOME", f.folder.Native("home/data"));
        std::filesystem::create_directories(f.folder.Native("home"));
        f.folder.Write("home/data", {0}); // a file where the trash's folder would be
        f.folder.Write("bmp/a.xaf.BMP", {1, 2, 3});
        // Qt then makes its trash's "files" and "info" in the working folder:
        // let that be the scratch folder, not wherever the tests run.
        const QString workingFolder = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(f.folder.Native("home")));
        const auto restore = qScopeGuard([&] { QDir::setCurrent(workingFolder); });
        Select(*w.File1, {0});
        w.OnBtnBmpClick();
        QVERIFY(f.services.messages.empty());
        QCOMPARE(f.folder.Read("bmp/a.xaf.BMP").size(), std::size_t(66614));
    }
};

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
