// The "Critical Error!" boxes keep their text exactly and explain the file under it.

#include "forms/critical_errors.h"
#include "forms/qt_services.h"
#include "tests/main_window/window_fixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

#ifdef _WIN32
// The system's own words, which differ between versions of Windows (and wine).
std::string SystemWordsFor(DWORD error)
{
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
        text, sizeof text, nullptr);
    std::string words(text, length);
    while (!words.empty() && std::string_view("\r\n .").find(words.back()) != std::string_view::npos)
        words.pop_back();
    return words;
}
const std::string kNoSuchFile = SystemWordsFor(ERROR_FILE_NOT_FOUND);
#else
const std::string kNoSuchFile = "No such file or directory";
#endif

const std::string kCannotOpen = "The file cannot be opened. Check its name and folder, that you may read it, and that "
                                "it is a file, not a folder.";

} // namespace

class CriticalErrorsTest : public QObject {
    Q_OBJECT

private slots:
    void conversionBoxesKeepTheirTextAndExplainTheFileUnderIt()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        w.File1->clearSelection();
        for (int row : {0, 1})
            w.File1->item(row)->setSelected(true);
        std::filesystem::remove(f.folder.Native("tex/b.xaf"));
        w.OnBtnBmpClick();
        // The same boxes, in the same order, with the same texts.
        QCOMPARE(f.services.messages, (std::vector<std::string>{"Critical Error!: Error Creating Texture File (P1)",
            "Critical Error!: Error Reading Texture File (P3)"}));
        // The file as the system writes it, not in the program's drive-letter form.
        const std::string detail = "File: " + f.folder.Native("tex/b.xaf") + "\n" + kCannotOpen + "\nThe system says: " + kNoSuchFile + ".";
        QCOMPARE(f.services.messageDetails, (std::vector<std::string>{detail, detail}));
    }

    void aRefusedBitmapIsNamedAndExplained()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        // A click on x.bmp (three bytes) runs its quick view.
        QTest::mouseClick(w.File2->viewport(), Qt::LeftButton, {}, w.File2->visualItemRect(w.File2->item(0)).center());
        QCOMPARE(f.services.messages, std::vector<std::string>{"Critical Error!: Error! Wrong BMP type file! (P11)"});
        QCOMPARE(f.services.messageDetails, std::vector<std::string>{
            "File: " + f.folder.Native("bmp/x.bmp") + "\nNot a BMP file (it does not begin with \"BM\"), 3 bytes. Save it as a BMP file, "
            "8-bit indexed (256 colours), uncompressed, Windows 3 header, 256 x 256."});
    }

    // A 24-bit picture: saving it as 8-bit would sort its colours anew, so the
    // detail names the bitmap list's menu item that converts it by colour.
    void aPictureThatRemapsIsPointedToTheMenuItem()
    {
        WindowFixture f;
        MainApp& w = *f.window;
        std::vector<std::uint8_t> picture(54 + 256 * 256 * 3, 0x40);
        const std::uint8_t header[54] = {'B', 'M', 0x36, 0x00, 0x03, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0, 1, 0, 0,
            0, 1, 0, 0, 1, 0, 24, 0};
        std::copy(std::begin(header), std::end(header), picture.begin());
        f.folder.Write("bmp/y.bmp", picture);
        QTest::mouseClick(w.File2->viewport(), Qt::LeftButton, {}, w.File2->visualItemRect(w.File2->item(1)).center());
        QCOMPARE(f.services.messages, std::vector<std::string>{"Critical Error!: Error! Wrong BMP type file! (P12)"});
        QString item = w.MenuWindow()->mnuRemap->text();
        item.remove('&');
        QCOMPARE(QString::fromStdString(f.services.messageDetails.at(0)),
            QString::fromStdString("File: " + f.folder.Native("bmp/y.bmp")) + "\nBMP, 24-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header (40 bytes), no "
            "colour table, 196,662 bytes where 66,614 are expected. 24-bit colour: \"" + item
                + "\" in the bitmap list's right-click menu converts it by colour.");
    }

    // The real box: the design's text exactly as its text, the detail under it.
    void theQtBoxShowsTheDetailAsItsInformativeText()
    {
        forms::QtServices qt;
        QString title, text, informative;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                informative = box->informativeText();
                box->accept();
            }
        });
        poll.start(10);
        const ErrorDetail detail{"C:\\bmp\\plane.BMP", "BMP, 24-bit. 24-bit colour: save it as 8-bit.", ""};
        forms::CriticalErrors(qt).ShowExplainedError("Error! Wrong BMP type file! (P12)", detail);
        QCOMPARE(title, QString("Critical Error!"));
        QCOMPARE(text, QString("Error! Wrong BMP type file! (P12)"));
        QCOMPARE(informative, QString("File: C:\\bmp\\plane.BMP\nBMP, 24-bit. 24-bit colour: save it as 8-bit."));

        forms::CriticalErrors(qt).ShowCriticalError("Error Closing BMP File (P7)");
        QCOMPARE(text, QString("Error Closing BMP File (P7)"));
        QCOMPARE(informative, QString());
    }
};

QTEST_MAIN(CriticalErrorsTest)
#include "critical_errors_test.moc"
