#include "tests/forms/select_rows.h"
#include "tests/main_window/window_fixture.h"

#include <QtTest>
#include <chrono>
#ifdef _WIN32
#include "tests/recycle_bin.h"
#endif
#include <fstream>
#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
public:
    // No value: unset.
    ScopedVariable(const char* name, const char* value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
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
        // Asks before replacing, hides the read-only box, refuses a missing folder.
        QCOMPARE(f.services.saveDialogs[0].flags, 2054);
        QCOMPARE(f.services.saveDialogs[0].title, std::string("Save Texture under the custom name"));
        QCOMPARE(f.services.saveDialogs[0].filter, std::string("Bitmaps (*.BMP)|*.BMP| All Files (*.*)|*.*"));
        QCOMPARE(f.services.saveDialogs[0].filterIndex, 2);
        QCOMPARE(f.services.saveDialogs[0].initialFolder, std::string("C:\\bmp"));
        QCOMPARE(f.services.saveDialogs[0].proposedName, std::string("a"));
        QCOMPARE(f.services.saveDialogs[1].proposedName, std::string("c"));
        QCOMPARE(f.services.saveDialogs[2].proposedName, std::string("d"));
        QCOMPARE(f.folder.Read("bmp/third").size(), std::size_t(66614));
        QVERIFY(f.services.messages.empty());
        QCOMPARE(f.QuickViewColour(), WindowFixture::TextureColour(3)); // the last one stays in view
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"x.bmp", "y.bmp"})); // "first".. have no .bmp
    }

    // Only an unticked box asks for names; greyed counts as ticked.
    void check1SaysWhetherNamesAreAsked_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<bool>("asked");
        QTest::newRow("unticked") << 0 << true;
        QTest::newRow("ticked") << 1 << false;
        QTest::newRow("greyed") << 2 << false;
    }
    void check1SaysWhetherNamesAreAsked()
    {
        QFETCH(int, check);
        QFETCH(bool, asked);
        WindowFixture f;
        MainApp& w = *f.window;
        w.SetCheck1Value(check);
        Select(*w.File1, {1});
        f.services.saveAnswers = {"C:\\bmp\\named"};
        w.OnBtnBmpClick();
        QCOMPARE(f.services.saveDialogs.size(), std::size_t(asked ? 1 : 0));
        QVERIFY(f.folder.Exists(asked ? "bmp/named" : "bmp/b.xaf.BMP"));
        QVERIFY(!f.folder.Exists(asked ? "bmp/b.xaf.BMP" : "bmp/named"));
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
        f.services.answerYes = false; // not stopping the rest
        w.OnBtnBmpClick();
        QCOMPARE(f.services.questions, std::vector<std::string>{"Converting: Stop converting the remaining 1 files?"});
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
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"x.bmp", "y.bmp"})); // nothing written

        Select(*w.File1, {});
        w.OnFile1Click(); // the last selected item removed: the picture stays
        QCOMPARE(f.QuickViewColour(), WindowFixture::TextureColour(1));

        // The button still converts: the quick views left nothing behind.
        Select(*w.File1, {3});
        w.OnBtnBmpClick();
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"d.xaf.BMP", "x.bmp", "y.bmp"}));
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
    // The account is a fresh one: its data folder does not exist yet.
    void aReplacedFileGoesToTheTrash()
    {
        WindowFixture f;
        MainApp& w = *f.window;
#ifdef _WIN32
        const RecycleBinTotals before = RecycleBinOf(f.folder.native());
        QVERIFY2(before.items >= 0, "the scratch folder's drive has a Recycle Bin");
        const std::string name = "my plane%.xaf";
#else
        QVERIFY(!std::filesystem::exists(m_home.filePath(".local").toStdString()));
        // A name a trash entry has to escape: a space, a percent sign, a letter beyond ASCII.
        const std::string name = "my plane%\xc3\xa4.xaf";
#endif
        f.folder.Write("tex/" + name, std::vector<std::uint8_t>(kTextureBytes, 9));
        w.File1->Refresh();
        const std::vector<std::uint8_t> painting{'B', 'M', 'p', 'a', 'i', 'n', 't', 0, 1, 2};
        f.folder.Write("bmp/a.xaf.BMP", painting);
        f.folder.Write("bmp/" + name + ".BMP", painting);
        const std::vector<std::uint8_t> texture = f.folder.Read("tex/a.xaf");

        Select(*w.File1, {0, 5}); // a.xaf, then the odd name
        w.OnBtnBmpClick();
        QVERIFY(f.services.messages.empty());
        QVERIFY(f.services.choiceQuestions.empty());
        QCOMPARE(f.folder.Read("bmp/a.xaf.BMP").size(), std::size_t(66614));
        QCOMPARE(f.folder.Read("bmp/" + name + ".BMP").size(), std::size_t(66614));
#ifdef _WIN32
        const auto paintingBytes = static_cast<long long>(painting.size());
        QCOMPARE(RecycleBinOf(f.folder.native()), (RecycleBinTotals{before.items + 2, before.bytes + 2 * paintingBytes}));
#else
        QCOMPARE(Trashed("a.xaf.BMP"), painting);
        QCOMPARE(Trashed(name + ".BMP"), painting);
        // Made as a fresh account needs it: private to the user.
        const auto mode = std::filesystem::status(Trash("")).permissions();
        QCOMPARE(mode & std::filesystem::perms::all, std::filesystem::perms::owner_all);
        QVERIFY(TrashInfo(name + ".BMP").contains(
            "\nPath=" + QUrl::toPercentEncoding(QString::fromStdString(f.folder.Native("bmp/" + name + ".BMP")), "/")
            + "\n"));
#endif

        w.File2->Refresh();
        Select(*w.File2, {0}); // a.xaf.BMP back over a.xaf
        w.OnBtnAfClick();
        QVERIFY(f.services.messages.empty());
        QCOMPARE(f.folder.Read("tex/a.xaf"), texture);
#ifdef _WIN32
        const RecycleBinTotals afterBoth{
            before.items + 3, before.bytes + 2 * paintingBytes + static_cast<long long>(kTextureBytes)};
        QCOMPARE(RecycleBinOf(f.folder.native()), afterBoth);
#else
        QCOMPARE(Trashed("a.xaf"), texture);
#endif

        // Refused at once: a read-only target.
        const std::vector<std::uint8_t> kept{1, 2, 3};
        f.folder.Write("bmp/b.xaf.BMP", kept);
        std::filesystem::permissions(f.folder.Native("bmp/b.xaf.BMP"), std::filesystem::perms::owner_read);
        Select(*w.File1, {1});
        w.OnBtnBmpClick();
        QCOMPARE(f.services.messages, std::vector<std::string>{"Critical Error!: Error Writing BMP File (P7)"});
        QCOMPARE(f.folder.Read("bmp/b.xaf.BMP"), kept);
#ifdef _WIN32
        QCOMPARE(RecycleBinOf(f.folder.native()), afterBoth);
#else
        QVERIFY(!std::filesystem::exists(Trash("files/b.xaf.BMP")));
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
        QVERIFY(!std::filesystem::exists(Trash("files/c.xaf.BMP")));
#endif
    }

    // Where the trash cannot take the old file, nothing is replaced before the
    // user has chosen, once for the whole batch; nothing lands anywhere else.
    void withoutATrashTheUserChoosesOncePerBatch_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced"); // a, c and e, which existed
        QTest::addColumn<bool>("madeNew");  // b and d, which did not
        QTest::newRow("replace anyway") << 0 << true << true;
        QTest::newRow("skip this file") << 1 << false << true;
        QTest::newRow("stop") << 2 << false << false;
    }
    void withoutATrashTheUserChoosesOncePerBatch()
    {
#ifdef _WIN32
        QSKIP("a Recycle Bin that refuses a file which can still be replaced cannot be set up here; the Recycle "
              "Bin's own tests cover its refusals, and the choice itself is the same code everywhere");
#endif
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        QFETCH(bool, madeNew);
        WindowFixture f;
        MainApp& w = *f.window;
        std::filesystem::remove_all(Trash(""));
        std::filesystem::create_directories(Trash("").parent_path());
        std::ofstream(Trash("")) << "a file where the trash would be";
        const auto unblock = qScopeGuard([this] { std::filesystem::remove(Trash("")); });
        const std::vector<std::uint8_t> painting{'B', 'M', 1};
        for (const char* name : {"a.xaf.BMP", "c.xaf.BMP", "e.xaf.BMP"})
            f.folder.Write(std::string("bmp/") + name, painting);
        const QString workingFolder = QDir::currentPath();
        QDir::setCurrent(QString::fromStdString(f.folder.Native("empty")));
        const auto restore = qScopeGuard([&] { QDir::setCurrent(workingFolder); });

        f.services.choiceAnswer = answer;
        Select(*w.File1, {0, 1, 2, 3, 4});
        w.OnBtnBmpClick();
        QCOMPARE(f.services.choiceQuestions.size(), std::size_t(1));
        QVERIFY(f.services.choiceQuestions[0].find("a.xaf.BMP cannot be moved to the trash") != std::string::npos);
        for (const char* name : {"a.xaf.BMP", "c.xaf.BMP", "e.xaf.BMP"})
            QCOMPARE(f.folder.Read(std::string("bmp/") + name).size(), replaced ? std::size_t(66614) : painting.size());
        for (const char* name : {"b.xaf.BMP", "d.xaf.BMP"})
            QCOMPARE(f.folder.Exists(std::string("bmp/") + name), madeNew);
        QVERIFY(std::filesystem::is_empty(f.folder.Native("empty")));
        QVERIFY(f.services.messages.empty());

        // The next batch asks again.
        Select(*w.File1, {0});
        w.OnBtnBmpClick();
        QCOMPARE(f.services.choiceQuestions.size(), std::size_t(2));
    }

    // Behind a dialog for each file, a long batch can still be stopped: the
    // question after a cancel.
    void cancellingANameCanStopTheBatch()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.SetCheck1Value(0);
        Select(*w.File1, {0, 1, 2, 3});
        f.services.saveAnswers = {"C:\\bmp\\first", std::nullopt, "C:\\bmp\\third"};
        f.services.answerYes = true;
        w.OnBtnBmpClick();
        QCOMPARE(f.services.saveDialogs.size(), std::size_t(2));
        QCOMPARE(f.services.questions, std::vector<std::string>{"Converting: Stop converting the remaining 2 files?"});
        QVERIFY(f.folder.Exists("bmp/first") && !f.folder.Exists("bmp/third"));
    }

    // A bitmap whose colour table is not the palette never becomes a texture
    // in other colours without a word: one question names such bitmaps, and
    // the click on one marks its quick view.
    void offPaletteBitmapsAreAskedAboutOnce_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("texture"); // the index odd.xaf is filled with; -1: not written
        QTest::newRow("by colour") << 0 << 255 - 80;
        QTest::newRow("keep the indices") << 1 << 80;
        QTest::newRow("skip them") << 2 << -1;
    }
    void offPaletteBitmapsAreAskedAboutOnce()
    {
        QFETCH(int, answer);
        QFETCH(int, texture);
        WindowFixture f;
        MainApp& w = *f.window;
        Select(*w.File1, {1}); // b.xaf: every pixel index 80
        w.OnBtnBmpClick();
        // The same pixels with the palette's colours in reverse order.
        std::vector<std::uint8_t> odd = f.folder.Read("bmp/b.xaf.BMP");
        const std::vector<std::uint8_t> palette = f.folder.Read("pal.bin");
        for (std::size_t i = 0; i < 256; ++i)
            std::copy_n(palette.begin() + static_cast<std::ptrdiff_t>(4 * (255 - i)), 4,
                odd.begin() + static_cast<std::ptrdiff_t>(54 + 4 * i));
        f.folder.Write("bmp/odd.xaf.BMP", odd);
        w.File2->Refresh();
        QCOMPARE(w.File2->Names(), (std::vector<std::string>{"b.xaf.BMP", "odd.xaf.BMP", "x.bmp", "y.bmp"}));

        Select(*w.File2, {1});
        w.OnFile2Click();
        QVERIFY(!w.Picture1->note().isEmpty());
        Select(*w.File2, {0});
        w.OnFile2Click();
        QVERIFY(w.Picture1->note().isEmpty());

        f.services.choiceAnswer = answer;
        Select(*w.File2, {0, 1});
        w.OnBtnAfClick();
        QCOMPARE(f.services.choiceQuestions.size(), std::size_t(1));
        QCOMPARE(f.services.choiceDetails[0].rfind("odd.xaf.BMP: the same colours as pal.bin in another order", 0),
            std::size_t(0));
        QVERIFY(f.services.choiceDetails[0].find("b.xaf.BMP") == std::string::npos);
        QCOMPARE(f.folder.Read("tex/b.xaf"), std::vector<std::uint8_t>(kTextureBytes, 80));
        if (texture < 0)
            QVERIFY(!f.folder.Exists("tex/odd.xaf"));
        else
            QCOMPARE(f.folder.Read("tex/odd.xaf"), std::vector<std::uint8_t>(kTextureBytes, std::uint8_t(texture)));
        QVERIFY(f.services.messages.empty());
    }

    // After the external editor, the quick view shows the bitmap as it was saved.
    void theQuickViewShowsABitmapAsItIsNow()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        Select(*w.File1, {1});
        w.OnBtnBmpClick();
        std::vector<std::uint8_t> bitmap = f.folder.Read("bmp/b.xaf.BMP");
        std::fill(bitmap.begin() + 1078, bitmap.end(), WindowFixture::TextureIndex(3)); // repainted
        f.folder.Write("bmp/b.xaf.BMP", bitmap);
        w.ShowBitmapInQuickView("C:\\bmp\\b.xaf.BMP");
        QCOMPARE(f.QuickViewColour(), WindowFixture::TextureColour(3));
        QVERIFY(f.services.messages.empty());
    }

private:
    std::filesystem::path Trash(const std::string& relative) const
    {
        const std::filesystem::path trash(m_home.filePath(".local/share/Trash").toStdString());
        return relative.empty() ? trash : trash / relative;
    }
    std::vector<std::uint8_t> Trashed(const std::string& name) const
    {
        std::ifstream in(Trash("files/" + name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    QByteArray TrashInfo(const std::string& name) const
    {
        QFile info(QString::fromStdString(Trash("info/" + name + ".trashinfo").string()));
        return info.open(QIODevice::ReadOnly) ? info.readAll() : QByteArray();
    }

    // The whole run is one fresh account: the trash library reads where the
    // home is once per process.
    QTemporaryDir m_home;
    ScopedVariable m_homeVariable{"HOME", m_home.path().toLocal8Bit().constData()};
    ScopedVariable m_noDataHome{"XDG_DATA_HOME", nullptr};
};

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
