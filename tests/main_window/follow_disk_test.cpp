// The panes' lists follow what other programs do to the folders they show.

#include "tests/main_window/window_fixture.h"

#include "forms/input_block.h"
#include "tests/forms/select_rows.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

using Names = std::vector<std::string>;

// Long enough for any change to have been told, were it going to be.
constexpr int kSettledMs = 3 * forms::FolderWatch::kLongestMs;

std::string Caret(const forms::FileListBox& list)
{
    return list.currentItem() ? list.currentItem()->text().toStdString() : std::string();
}

void Touch(const TempFolder& folder, const std::string& relative)
{
    folder.Write(relative, {1});
}

} // namespace

class FollowDiskTest : public QObject {
    Q_OBJECT

private slots:
    void filesAddedRemovedAndRenamedShowWithTheSelectionKept()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.File1->setCurrentRow(3); // d.xaf
        Select(*w.File1, {1, 2, 3}); // b c d, as Ctrl+clicks leave them
        const QColor shown = f.QuickViewColour();
        QCOMPARE(shown, WindowFixture::TextureColour(1)); // the first selected
        QSignalSpy clicks(w.File1, &forms::FileListBox::Clicked);

        Touch(f.folder, "tex/f.xaf");
        Touch(f.folder, "tex/notes.txt"); // not a texture: the list does not show it
        std::filesystem::remove(f.folder.Native("tex/a.xaf"));
        std::filesystem::rename(f.folder.Native("tex/c.xaf"), f.folder.Native("tex/cc.xaf"));
        QTRY_COMPARE(w.File1->Names(), (Names{"b.xaf", "cc.xaf", "d.xaf", "e.xaf", "f.xaf"}));
        QCOMPARE(w.File1->SelectedNames(), (Names{"b.xaf", "d.xaf"}));
        QCOMPARE(Caret(*w.File1), std::string("d.xaf"));

        // The caret's file goes: the rest of the selection stays, no caret is made up.
        std::filesystem::remove(f.folder.Native("tex/d.xaf"));
        QTRY_COMPARE(w.File1->Names(), (Names{"b.xaf", "cc.xaf", "e.xaf", "f.xaf"}));
        QCOMPARE(w.File1->SelectedNames(), Names{"b.xaf"});
        QCOMPARE(Caret(*w.File1), std::string());

        // The bitmap pane follows its own folder.
        Touch(f.folder, "bmp/new.bmp");
        QTRY_COMPARE(w.File2->Names(), (Names{"new.bmp", "x.bmp", "y.bmp"}));

        QCOMPARE(clicks.count(), 0); // nothing the user did: no quick view of anything
        QCOMPARE(f.QuickViewColour(), shown);
        QVERIFY(f.services.messages.empty());
    }

    void theScrollStaysOnTheSameFiles()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(w.windowHandle()));
        for (int i = 0; i < 200; ++i)
            Touch(f.folder, "tex/m" + std::to_string(1000 + i) + ".xaf");
        QTRY_COMPARE(w.File1->count(), 205);
        w.File1->scrollToItem(w.File1->item(100), QAbstractItemView::PositionAtTop);
        const QString top = w.File1->itemAt(0, 0)->text();
        QVERIFY(top != w.File1->item(0)->text());

        for (const char* name : {"0.xaf", "1.xaf", "2.xaf"}) // listed above the top one
            Touch(f.folder, std::string("tex/") + name);
        QTRY_COMPARE(w.File1->count(), 208);
        QCOMPARE(w.File1->itemAt(0, 0)->text(), top);
    }

    void subfoldersAddedAndRemovedShowInTheFolderList()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        const auto listed = [&w] {
            QStringList texts;
            for (int i = 0; i < w.Dir1->count(); ++i)
                texts << w.Dir1->item(i)->text().trimmed();
            return texts;
        };
        QCOMPARE(listed(), (QStringList{"C:\\", "tex"}));
        std::filesystem::create_directory(f.folder.Native("tex/sub"));
        QTRY_COMPARE(listed(), (QStringList{"C:\\", "tex", "sub"}));
        // The caret stays on the folder it was on.
        w.Dir1->setCurrentRow(0);
        std::filesystem::create_directory(f.folder.Native("tex/zz"));
        QTRY_COMPARE(listed(), (QStringList{"C:\\", "tex", "sub", "zz"}));
        QCOMPARE(w.Dir1->currentRow(), 0);
        std::filesystem::remove(f.folder.Native("tex/sub"));
        QTRY_COMPARE(listed(), (QStringList{"C:\\", "tex", "zz"}));
        QCOMPARE(w.Dir1->Path(), std::string("C:\\tex"));
    }

    void aFolderRemovedUnderThePaneMovesItUp()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        std::filesystem::create_directories(f.folder.Native("tex/deep/er"));
        Touch(f.folder, "tex/deep/er/q.xaf");
        QVERIFY(w.Dir1->SetPath("C:\\tex\\deep\\er"));
        QCOMPARE(w.File1->Names(), Names{"q.xaf"});

        // One level at a time, the pane following each: nothing the window
        // holds may keep a folder from going (Windows keeps a folder whose
        // removal is asked for while anything holds it open).
        std::filesystem::remove_all(f.folder.Native("tex/deep/er"));
        QTRY_COMPARE(w.Dir1->Path(), std::string("C:\\tex\\deep"));
        QVERIFY(w.File1->Names().empty());
        std::filesystem::remove(f.folder.Native("tex/deep"));
        QTRY_COMPARE(w.Dir1->Path(), std::string("C:\\tex"));
        QCOMPARE(w.File1->Path(), std::string("C:\\tex"));
        QCOMPARE(w.File1->Names(), (Names{"a.xaf", "b.xaf", "c.xaf", "d.xaf", "e.xaf"}));
        QCOMPARE(w.Drive1->Letter(), 'C');
        QVERIFY(f.services.messages.empty());

        // The folder it moved to is watched in turn.
        Touch(f.folder, "tex/g.xaf");
        QTRY_COMPARE(w.File1->count(), 6);
    }

    void aBurstOfFilesIsReadAFewTimesNotOnceAFile()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        QSignalSpy refreshes(w.Watch1, &forms::FolderWatch::Changed);
        constexpr int kBurst = 20000;
        for (int i = 0; i < kBurst; ++i)
            Touch(f.folder, "tex/n" + std::to_string(i) + ".xaf");
        QTRY_COMPARE_WITH_TIMEOUT(w.File1->count(), kBurst + 5, 30000);
        QTest::qWait(kSettledMs);
        std::printf("refreshes for a burst of %d files: %d\n", kBurst, int(refreshes.count()));
        QVERIFY2(refreshes.count() >= 1 && refreshes.count() <= 3, qPrintable(QString::number(refreshes.count())));
    }

    // The same burst from another program while the window runs: the list
    // follows it a few times on the way, not once a file.
    void aBurstWrittenWhileTheWindowRunsIsReadAFewTimes()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        QSignalSpy refreshes(w.Watch1, &forms::FolderWatch::Changed);
        constexpr int kBurst = 20000;
        std::atomic<bool> written = false;
        std::thread writer([&] {
            for (int i = 0; i < kBurst; ++i)
                Touch(f.folder, "tex/n" + std::to_string(i) + ".xaf");
            written = true;
        });
        const auto join = qScopeGuard([&writer] { writer.join(); });
        QElapsedTimer lasted;
        lasted.start();
        QTRY_VERIFY_WITH_TIMEOUT(written, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(w.File1->count(), kBurst + 5, 30000);
        // Two refreshes are a quiet time apart at least (less a coarse timer's slack).
        const qint64 spaced = 1 + lasted.elapsed() / (forms::FolderWatch::kQuietMs * 9 / 10);
        const qsizetype whileWritten = refreshes.count();
        QTest::qWait(kSettledMs);
        std::printf("refreshes for a burst of %d files written meanwhile: %d\n", kBurst, int(refreshes.count()));
        QVERIFY2(whileWritten >= 1 && whileWritten <= spaced,
            qPrintable(QStringLiteral("%1 refreshes in %2 ms").arg(whileWritten).arg(lasted.elapsed())));
        QVERIFY(refreshes.count() <= whileWritten + 1);
    }

    void aSteadyStreamStillShowsBeforeItEnds()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        QSignalSpy refreshes(w.Watch1, &forms::FolderWatch::Changed);
        // A file every tenth of the quiet time: the folder is never quiet for
        // long enough, and only the longest wait lets the list show any.
        const int every = forms::FolderWatch::kQuietMs / 10;
        const int files = 3 * forms::FolderWatch::kLongestMs / every;
        int shownBeforeTheEnd = 0;
        for (int i = 0; i < files; ++i) {
            Touch(f.folder, "tex/s" + std::to_string(1000 + i) + ".xaf");
            QTest::qWait(every);
            shownBeforeTheEnd = w.File1->count() - 5;
        }
        QVERIFY2(shownBeforeTheEnd > 0, "the list showed none of the stream while it lasted");
        QTRY_COMPARE(w.File1->count(), files + 5);
        QTest::qWait(kSettledMs);
        std::printf("refreshes for a stream of %d files: %d\n", files, int(refreshes.count()));
        QVERIFY(refreshes.count() < files / 4);
    }

    // A task that blocks input re-reads the lists itself when it is done; the
    // lists do not change under it.
    void nothingIsReadWhileATaskRuns()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        QSignalSpy refreshes(w.Watch1, &forms::FolderWatch::Changed);
        {
            const forms::InputBlock task;
            Touch(f.folder, "tex/f.xaf");
            QTest::qWait(kSettledMs);
            QCOMPARE(w.File1->count(), 5);
            QCOMPARE(refreshes.count(), 0);
        }
        QTRY_COMPARE(w.File1->count(), 6);
    }
};

QTEST_MAIN(FollowDiskTest)
#include "follow_disk_test.moc"
