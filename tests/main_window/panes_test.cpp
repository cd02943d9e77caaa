/*
 * Drives a main window over scratch folders and checks how its file panes, buttons, and drive and
 * folder lists react to focus, selection and navigation. Each test that needs a window builds its
 * own WindowFixture, so it starts from the same folders and settings. The table-driven test
 * replays named steps through Play and compares the buttons read by States. The others use input
 * events or direct calls, then read paths, selections and the messages recorded by the fake
 * services. On POSIX the permission test may hand itself to a child run of this program, whose
 * exit code and output decide the result.
 */
#include "tests/main_window/drop_events.h"
#include "tests/main_window/window_fixture.h"

#include "platform/file_list.h"

#include <QtTest>

#ifndef _WIN32
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The three flags are compared as one value, so a single mismatch reports all three buttons.
// QCOMPARE needs the equality operator.
struct ButtonStates {
    bool bmp, af, view;
    bool operator==(const ButtonStates&) const = default;
};

ButtonStates States(const MainApp& w)
{
    // isEnabled does not depend on visibility, so the table test can read the buttons without
    // showing the window.
    return {w.btnBMP->isEnabled(), w.btnAF->isEnabled(), w.btnView->isEnabled()};
}

char* Describe(const ButtonStates& s)
{
    // QtTest frees the returned text with delete[], so it has to come from QTest::toString and not
    // from a local buffer.
    return QTest::toString(QStringLiteral("btnBMP %1, btnAF %2, btnView %3")
                               .arg(s.bmp ? "on" : "off", s.af ? "on" : "off", s.view ? "on" : "off"));
}

// One step of what the user does, as the handlers hear of it.
void Play(MainApp& w, const QString& step)
{
    // The focus steps call the handlers directly, so they work without an active window and move
    // no real focus. QFAIL on an unknown step returns from Play only: the test is marked failed,
    // but the caller's loop goes on with the next step.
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

// Used by the POSIX-only permission test.
[[maybe_unused]] std::string Joined(const std::vector<std::string>& lines)
{
    // A newline goes between lines and not after the last: "a" and "b" give "a\nb". Comparing the
    // joined text with one expected message therefore also fails when a second message was
    // recorded, and the failure prints them all.
    std::string all;
    for (const std::string& line : lines)
        all += (all.empty() ? "" : "\n") + line;
    return all;
}

} // namespace

namespace QTest {
// The specialization has to be declared before the first QCOMPARE of two ButtonStates, which would
// otherwise instantiate the general template.
template<> char* toString(const ButtonStates& s) { return Describe(s); }
} // namespace QTest

// QtTest runs the private slots as tests and takes the rows for a test from the slot of the same
// name ending in _data. The helper further down is private but not a slot, so it is not run as a
// test.
class PanesTest : public QObject {
    Q_OBJECT

private slots:
    void buttonsFollowTheFocus_data()
    {
        // The values streamed into each row must follow the order and types of these columns; the
        // test fetches them by name.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("bmp");
        QTest::addColumn<bool>("af");
        QTest::addColumn<bool>("view");
        QTest::newRow("start-up") << QStringList{} << false << false << true;
        QTest::newRow("enter File1 with items") << QStringList{"enter File1"} << true << false << true;
        // The folder is emptied before the focus arrives, so the focus handler meets a list
        // without items.
        QTest::newRow("enter File1 empty") << QStringList{"open empty folder left", "enter File1"} << false << false << false;
        QTest::newRow("tab through File1 selecting nothing") << QStringList{"enter File1", "leave File1"} << false << false << true;
        QTest::newRow("leave File1 on a selected caret")
            << QStringList{"enter File1", "select first texture", "leave File1"} << true << false << true;
        // Row 0 is still selected at the end, but the caret is on row 2, which is not. btnBMP must
        // go off, so a selection away from the caret does not keep it on.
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
        // The left folder is emptied first to turn btnView off. The right pane then changes folder
        // twice and takes the focus, and none of that may turn it on again.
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
        // QtTest calls this function once for each row, so every row starts with a fresh window.
        WindowFixture f;
        for (const QString& step : steps)
            Play(*f.window, step);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        QCOMPARE(States(*f.window), (ButtonStates{bmp, af, view}));
    }

    void enteringOneListClearsTheOthersSelection()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        // Widgets receive keyboard focus only in an active window, so the clicks below need it
        // shown and activated first.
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

    // Pressing the mouse on btnBMP takes the focus from File1. With nothing selected there, losing
    // the focus disables the button before the click completes, so no bitmap may be written.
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
        // Entering File1 turns btnBMP on. Without this it would be off from the start, and the
        // check after the drive change would prove nothing.
        w.OnFile1GotFocus();
        const std::string working = platform::Drives().FromNative(std::filesystem::current_path().string()).value();
        // Guards the setup: the working folder has to be named through Z:, or picking that drive
        // would not lead to it.
        QVERIFY(working.starts_with("Z:\\"));
        platform::SetCurrentFolder(working);
        QVERIFY(w.Drive1->SetDrive("Z:"));
        QCOMPARE(w.Dir1->Path(), working);
        QCOMPARE(w.File1->Path(), working);
        QVERIFY(!w.btnBMP->isEnabled());
        QVERIFY(w.Drive1->SetDrive("C:"));
        QCOMPARE(w.Dir1->Path(), std::string("C:\\bmp")); // C: remembers the folder opened last on it
    }

    void aDriveNotReadyLeavesThePaneAndSaysSo()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        // A true result does not mean the drive was opened: the letter is back at C and the folder
        // is unchanged. E: maps to a folder that the fixture never creates.
        QVERIFY(w.Drive2->SetDrive("E:"));
        QCOMPARE(w.Drive2->Letter(), 'C');
        QCOMPARE(w.Dir2->Path(), std::string("C:\\bmp"));
        QCOMPARE(f.services.messages.size(), std::size_t(1));
        QCOMPARE(f.services.messages[0], std::string("Warning!: The drive e: cannot be opened. It may not be ready."));
    }

    void aFolderThatHasGoneIsReportedAndLeft()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        // "old" must exist before the folder is opened so that it gets a row. Deleting the whole
        // of tex afterwards leaves that row stale, and as C:\tex is gone too, the pane has to
        // climb to C:\.
        std::filesystem::create_directory(f.folder.Native("tex/old"));
        QVERIFY(w.Dir1->SetPath("C:\\tex"));
        std::filesystem::remove_all(f.folder.Native("tex"));
        w.Dir1->setCurrentRow(w.Dir1->count() - 1); // "old"
        QTest::keyClick(w.Dir1, Qt::Key_Return);
        QCOMPARE(f.services.messages.size(), std::size_t(1));
        QCOMPARE(w.Dir1->Path(), std::string("C:\\")); // the nearest folder still there
        QCOMPARE(w.File1->Path(), std::string("C:\\"));
    }

    // Root reads every folder: as root, this test runs again in a copy of this
    // program started as the user "nobody", and passes when that run passes.
    void anUnreadableFolderIsReportedAndThePaneStays()
    {
#ifdef _WIN32
        QSKIP("the folder is made unreadable with POSIX permissions; on Windows that takes an access control "
              "list, which wine does not enforce");
#else
        // The variable marks the child run. Without that check, a child that was still root would
        // start another copy of itself, and so on.
        if (geteuid() == 0 && !qEnvironmentVariableIsSet(kAsOrdinaryUser)) {
            RunAsOrdinaryUser(QTest::currentTestFunction());
            return;
        }
        WindowFixture f;
        MainApp& w = *f.window;
        const std::string secret = f.folder.Native("tex/secret");
        std::filesystem::create_directory(secret);
        chmod(secret.c_str(), 0);
        // Declared after the fixture, so it runs before the fixture is torn down, on early returns
        // too; the folder is readable again by then.
        const auto reopen = qScopeGuard([&secret] { chmod(secret.c_str(), 0755); });
        // A process with special privileges can read a folder of mode 0, even when it is not root.
        if (platform::FolderAccessOf("C:\\tex\\secret") == platform::FolderAccess::Readable)
            QSKIP("this process reads folders whatever their permissions say");
        QVERIFY(w.Dir1->SetPath("C:\\tex"));
        const QList<QListWidgetItem*> rows = w.Dir1->findItems(QStringLiteral("secret"), Qt::MatchEndsWith);
        QCOMPARE(rows.size(), 1);
        w.Dir1->setCurrentItem(rows[0]);
        QTest::keyClick(w.Dir1, Qt::Key_Return);
        QCOMPARE(QString::fromStdString(Joined(f.services.messages)),
            QStringLiteral("Warning!: The folder C:\\tex\\secret cannot be opened. You do not have permission to read it."));
        QCOMPARE(w.Dir1->Path(), std::string("C:\\tex"));
        QCOMPARE(w.File1->Path(), std::string("C:\\tex"));
        QCOMPARE(w.File1->count(), int(std::size(WindowFixture::kTextures)));

        // Dropped from a file manager, it is refused in the same words.
        f.services.messages.clear();
        // The drop itself is accepted although the folder is then refused, so dropped is true and
        // only the message tells of the failure.
        QVERIFY(DropFiles(w.Drive1, {secret}).dropped);
        QCOMPARE(QString::fromStdString(Joined(f.services.messages)),
            QStringLiteral("Warning!: The folder C:\\tex\\secret cannot be opened. You do not have permission to read it."));
        QCOMPARE(w.Dir1->Path(), std::string("C:\\tex"));
        QCOMPARE(w.Drive1->Letter(), 'C');
#endif
    }

#ifndef _WIN32
private:
    static constexpr char kAsOrdinaryUser[] = "QUILLMARSH_TEST_AS_ORDINARY_USER";

    // Runs one test function of a copy of this program as "nobody", which
    // must be able to reach the copy and its own runtime folder.
    static void RunAsOrdinaryUser(const char* function)
    {
        const passwd* nobody = getpwnam("nobody");
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        // QSKIP and QVERIFY return from this helper only, but they record the result for the
        // running test, and the caller returns right after.
        if (!nobody || setpriv.isEmpty())
            QSKIP("running as root, without a user \"nobody\" or setpriv to run as one");
        QTemporaryDir place;
        QVERIFY(place.isValid());
        // QTemporaryDir makes a folder that only its owner can enter; "nobody" needs read and
        // execute rights to start the copy.
        QVERIFY(QFile::setPermissions(place.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                | QFile::ReadOther | QFile::ExeOther));
        const QString copy = place.filePath(QStringLiteral("panes_tests"));
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
        const QString runtime = place.filePath(QStringLiteral("runtime"));
        QVERIFY(QDir().mkdir(runtime));
        // Qt expects the runtime folder to belong to the user running the program and to be closed
        // to others, hence the new owner and mode 0700.
        QCOMPARE(chown(runtime.toLocal8Bit().constData(), nobody->pw_uid, nobody->pw_gid), 0);
        QCOMPARE(chmod(runtime.toLocal8Bit().constData(), 0700), 0);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kAsOrdinaryUser), QStringLiteral("1"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // The offscreen platform spares the child a display server, which "nobody" may have no
        // access to.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        // The parent's working folder may be closed to "nobody".
        child.setWorkingDirectory(QDir::tempPath());
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Clearing the groups drops root's supplementary ones, which could still grant access. The
        // function name after the copy's path makes QtTest run that one test.
        child.start(setpriv, {QStringLiteral("--reuid=%1").arg(nobody->pw_uid), QStringLiteral("--regid=%1").arg(nobody->pw_gid),
            QStringLiteral("--clear-groups"), QStringLiteral("--"), copy, QString::fromLatin1(function)});
        QVERIFY(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        // A skipped test also ends with exit code 0, so the PASS line is needed to tell that the
        // test really ran.
        QVERIFY2(output.contains(QStringLiteral("PASS   : PanesTest::%1()").arg(QString::fromLatin1(function))),
            qPrintable("as nobody the test did not pass:\n" + output));
    }
#endif
};

QTEST_MAIN(PanesTest)
#include "panes_test.moc"
