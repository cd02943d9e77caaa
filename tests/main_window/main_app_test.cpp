/*
 * Runs the main window through its life: loading with or without a settings file, the splash and
 * its timer, and leaving by the exit button or the frame. Each test writes the settings it wants,
 * calls Start, and then reads the window, the shared values, the faked services or the file
 * written back. The settings have to be in place before Start, which loads the window. Timer ticks
 * and button clicks are mostly made by calling the handlers directly, so nothing waits for real
 * time to pass.
 */
#include "about/about.h"
#include "forms/screen.h"
#include "forms/shared_values.h"
#include "main_window/main_app.h"
#include "main_window/settings_file.h"
#include "tests/forms/fake_services.h"
#include "tests/temp_folder.h"

#include <QtTest>
#include <memory>

namespace {

// Follows the four settings lines in the file written on exit. The tests compare the whole file
// byte for byte, so spaces and the CR LF endings count.
const std::string kBanner =
    "--------------------------------------------------\r\n"
    "-         Quillmarsh Initialization File         -\r\n"
    "-       Copyright (c) 2026 Quillmarsh Team.      -\r\n"
    "-                   Version 1.0B                 -\r\n"
    "--------------------------------------------------\r\n"
    "-              Please do not modify !            -\r\n"
    "--------------------------------------------------\r\n";

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace

// The program lives in C:\ (a scratch folder), with textures in C:\tex and
// bitmaps in C:\bmp; D: is a second drive.
class MainAppTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<FakeServices> services;
    std::string secondDrive;

    // Loads the window but does not show it; tests that depend on it being visible call show
    // themselves.
    std::unique_ptr<MainApp> Start()
    {
        auto window = std::make_unique<MainApp>(*services);
        window->Load();
        return window;
    }
    void WriteSettings(const std::string& text) { folder->Write("plovrid.ini", Bytes(text)); }

private slots:
    void init()
    {
        // The folders are made before the drive table names them. D: is a folder inside the one
        // that serves as C:, so it is empty and separate from C:\tex and C:\bmp.
        folder = std::make_unique<TempFolder>();
        for (const char* sub : {"tex", "bmp", "d"})
            std::filesystem::create_directory(folder->Native(sub));
        // Three bytes are enough, since the tests look only at whether a texture is listed:
        // btnView is enabled for C:\tex and disabled for the empty D:\.
        folder->Write("tex/plane.xaf", {1, 2, 3});
        platform::SetDrives(platform::DriveTable({{'C', folder->native()}, {'D', folder->Native("d")}, WholeTreeDrive()}));
        services = std::make_unique<FakeServices>();
        forms::OverrideScreen(forms::ScreenMetrics{15, 15, 800, 600});
        Shared() = SharedValues{};
    }
    void cleanup()
    {
        services.reset();
        folder.reset();
        forms::OverrideScreen(std::nullopt);
    }

    // With no settings file this counts as a first run: the splash is shown, the check box is 1
    // and the tool path is empty. The first tick leaves the splash up, the second closes it and
    // stops the timer.
    void firstRunShowsTheSplashUntilTheSecondTick()
    {
        auto window = Start();
        QCOMPARE(services->modalForms.size(), std::size_t(1));
        // A QPointer turns null when its window is deleted. Deletion may come only once events
        // run, so the tests wait for it with QTRY_VERIFY.
        QPointer<About> about = window->AboutWindow();
        QVERIFY(about);
        QCOMPARE(about->size(), QSize(476, 176));
        QCOMPARE(window->Check1Value(), 1);
        QCOMPARE(Shared().ToolPath, std::string());
        QCOMPARE(Shared().AppFolder, std::string("C:\\"));
        QVERIFY(window->Timer1->isActive());

        window->OnTimer1Tick();
        QVERIFY(about && about->isVisible());
        window->OnTimer1Tick();
        QTRY_VERIFY(!about); // closed, then deleted
        QVERIFY(!window->Timer1->isActive());
    }

    // Closed early, by a click or a key: the second tick only stops Timer1;
    // an about box the user opened meanwhile stays open.
    void splashClosedEarlyLeavesOnlyTheTimerToStop_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Enter") << "Enter";
    }
    void splashClosedEarlyLeavesOnlyTheTimerToStop()
    {
        QFETCH(QString, how);
        auto window = Start();
        QPointer<About> splash = window->AboutWindow();
        if (how == "click")
            QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(100, 50));
        else
            QTest::keyClick(splash, how == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
        QTRY_VERIFY(!splash);
        // The user's about box is opened between the two ticks, so the second tick finds an about
        // box that is not the splash it was meant to close.
        window->OnTimer1Tick();
        window->OnAboutClick();
        QPointer<About> about = window->AboutWindow();
        window->OnTimer1Tick();
        QVERIFY(!window->Timer1->isActive());
        QVERIFY(about && about->isVisible());
        // Two in all: the splash and the box opened by the user.
        QCOMPARE(services->modalForms.size(), std::size_t(2));
        about->Unload();
    }

    // The larger screen reaches the shared values as it is, while the outer window size stays the
    // same.
    void windowEndsAt640By480WhateverTheScreen()
    {
        forms::OverrideScreen(forms::ScreenMetrics{15, 15, 1280, 1024});
        auto window = Start();
        QCOMPARE(window->frameGeometry().size(), QSize(640, 480));
        QCOMPARE(Shared().ScreenPixelsX, std::int16_t(1280));
        QCOMPARE(Shared().ScreenPixelsY, std::int16_t(1024));
        QCOMPARE(Shared().PixelTwipsX, std::int16_t(15));
    }

    void restoresFoldersCheckAndTool()
    {
        // In order: first pane's folder, second pane's folder, check box, tool path. The fifth
        // line is there to show that further lines do no harm.
        WriteSettings("D:\\\r\nC:\\bmp\r\n0\r\nZ:\\usr\\bin\\paint\r\nanything\r\n");
        auto window = Start();
        QVERIFY(services->modalForms.empty());
        QVERIFY(!window->Timer1->isActive());
        QCOMPARE(window->Dir1->Path(), std::string("D:\\"));
        // Only the letter and colon are compared, in lower case, whatever else the drive's entry
        // holds.
        QCOMPARE(window->Drive1->Drive().substr(0, 2), std::string("d:"));
        QCOMPARE(window->Dir2->Path(), std::string("C:\\bmp"));
        QCOMPARE(window->Drive2->Drive().substr(0, 2), std::string("c:"));
        QCOMPARE(window->Check1Value(), 0);
        QCOMPARE(Shared().ToolPath, std::string("Z:\\usr\\bin\\paint"));
        QVERIFY(!window->btnView->isEnabled()); // D:\ holds no textures
    }

    // The line is read as a leading number and rounded, halves going to the even neighbour, so 0.5
    // gives 0 while 1.5 and 2.5 give 2. Results outside 0 to 2 fall back to the first-run value 1,
    // but text without a number counts as 0.
    void restoresTheCheckBoxRounded_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("check");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("0.5 to even") << "0.5" << 0;
        QTest::newRow("1.5 to even") << "1.5" << 2;
        QTest::newRow("2.5 to even") << "2.5" << 2;
        QTest::newRow("leading number") << " 2 apples" << 2;
        QTest::newRow("no number is 0") << "yes" << 0;
        QTest::newRow("3 unusable") << "3" << 1;
        QTest::newRow("-1 unusable") << "-1" << 1;
        QTest::newRow("huge unusable") << "1e300" << 1;
    }
    void restoresTheCheckBoxRounded()
    {
        QFETCH(QString, line);
        QFETCH(int, check);
        WriteSettings("C:\\tex\r\nC:\\bmp\r\n" + line.toStdString() + "\r\n\r\n");
        QCOMPARE(Start()->Check1Value(), check);
    }

    // The start place grows with the screen as the window does; where that
    // would put the window past the screen's edge, it is pulled back on.
    void aStartPlacePastTheScreenIsPulledBackOnIt()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        auto window = std::make_unique<MainApp>(*services);
        // Placed before Load, with only about 100 pixels of room to the right and 50 below, far
        // less than the window needs.
        window->move(area.right() - 100, area.bottom() - 50);
        window->Load();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY2(area.contains(window->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
            .arg(window->frameGeometry().x()).arg(window->frameGeometry().y())
            .arg(window->frameGeometry().width()).arg(window->frameGeometry().height())));
        // The corners meet exactly, so the window is moved back no further than it has to be.
        QCOMPARE(window->frameGeometry().bottomRight(), area.bottomRight());
    }

    void unusableLinesKeepFirstRunValues()
    {
        const std::string working = platform::Drives().FromNative(std::filesystem::current_path().string()).value();
        // The first folder does not exist and the second is on a drive the table lacks, so both
        // panes stay in the working directory. The lines for check box and tool are missing, which
        // leaves 1 and an empty path. Lines ending in a bare LF are used here.
        WriteSettings("C:\\gone\nQ:\\nodrive\n");
        auto window = Start();
        QVERIFY(services->modalForms.empty());
        QCOMPARE(window->Dir1->Path(), working);
        QCOMPARE(window->Dir2->Path(), working);
        QCOMPARE(window->Check1Value(), 1);
        QCOMPARE(Shared().ToolPath, std::string());
        QCOMPARE(window->File1->Path(), working);
    }

    void exitWritesTheExactFile()
    {
        // The check box is 2 rather than the first-run 1, so the file written on exit shows that
        // the loaded value was kept.
        WriteSettings("C:\\tex\r\nC:\\\r\n2\r\n\r\n");
        auto window = Start();
        QVERIFY(window->btnView->isEnabled());
        window->show();
        window->OnExitClick();
        QCOMPARE(Text(folder->Read("plovrid.ini")), "C:\\tex\r\nC:\\\r\n2\r\n\r\n" + kBanner);
        QVERIFY(!window->isVisible());
        QVERIFY(services->messages.empty());
    }

    void firstRunExitCreatesTheFile()
    {
        auto window = Start();
        // Both panes start in the working directory, so its path is expected twice, followed by 1
        // and an empty tool line.
        const std::string working = window->Dir1->Path();
        window->OnExitClick();
        QCOMPARE(Text(folder->Read("plovrid.ini")), working + "\r\n" + working + "\r\n1\r\n\r\n" + kBanner);
    }

    void exitThatCannotWriteSaysSoAndStillEnds()
    {
        // A folder already has the settings file's name, so opening it for writing fails on any
        // platform, whatever rights the test runs with.
        std::filesystem::create_directory(folder->Native("plovrid.ini"));
        auto window = Start();
        window->show();
        window->OnExitClick();
        QCOMPARE(services->messages.size(), std::size_t(1));
        QVERIFY(services->messages[0].find("plovrid.ini") != std::string::npos);
        QVERIFY(!window->isVisible());
    }

    void closingThroughTheFrameWritesNothing()
    {
        WriteSettings("C:\\tex\r\nC:\\bmp\r\n1\r\n\r\n");
        auto window = Start();
        window->show();
        // Changed after loading, so that a file written on closing would hold 0 and differ from
        // the one compared below.
        window->SetCheck1Value(0);
        window->close();
        QCOMPARE(Text(folder->Read("plovrid.ini")), std::string("C:\\tex\r\nC:\\bmp\r\n1\r\n\r\n"));
    }
};

QTEST_MAIN(MainAppTest)
#include "main_app_test.moc"
