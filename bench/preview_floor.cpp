// The floor the preview window is timed against (preview_bench.sh): the least
// Qt program that does what the user waits for there. Its main window has a
// "View Plane" button that opens a second window, 640 x 550; the first mouse
// movement over that window reads the palette and up to twelve textures and
// shows them, 256 x 256 pictures drawn into 160 x 160 boxes, four to a row.
// "Back to Converter" closes it; the next opening reads them again.
//
//   quillmarsh_preview_floor PALETTE TEXTURE...
//
// With QUILLMARSH_DUMP_LAYOUT naming a folder it writes what the program
// writes there, under the program's names: each window's client size and its
// button's place (MainApp.txt, frmPreview.txt) and the moments the user sees
// (frmPreview.times: "first-paint" and "boxes-drawn", microseconds since the
// epoch), so that one script drives and times both.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSide = 256;
constexpr int kBox = 160;
constexpr int kColumns = 4;
constexpr int kMaxPictures = 12;

const QString& DumpFolder()
{
    static const QString folder = qEnvironmentVariable("QUILLMARSH_DUMP_LAYOUT");
    return folder;
}

void DumpPlace(const QWidget& window, const QWidget& button)
{
    if (DumpFolder().isEmpty())
        return;
    QFile file(QDir(DumpFolder()).filePath(window.objectName() + QStringLiteral(".txt")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return;
    const QRect r = button.geometry();
    file.write(QStringLiteral("client %1 %2\n%3 %4 %5 %6 %7\n")
                   .arg(window.width()).arg(window.height())
                   .arg(button.objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
                   .toUtf8());
}

void DumpMoment(const QWidget& window, const char* what)
{
    if (DumpFolder().isEmpty())
        return;
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    QFile file(QDir(DumpFolder()).filePath(window.objectName() + QStringLiteral(".times")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write(QByteArray(what) + ' ' + QByteArray::number(static_cast<qint64>(now.count())) + '\n');
}

QByteArray ReadPadded(const QString& path, int size)
{
    QFile file(path);
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
    bytes.resize(size, '\0');
    return bytes;
}

class PreviewWindow : public QWidget {
public:
    PreviewWindow(QString palette, QStringList textures)
        : m_palette(std::move(palette))
        , m_textures(std::move(textures))
    {
        setObjectName(QStringLiteral("frmPreview"));
        setWindowTitle(QStringLiteral("Preview floor"));
        setMouseTracking(true);
        resize(640, 550);
        auto* back = new QPushButton(QStringLiteral("Back to Converter"), this);
        back->setObjectName(QStringLiteral("btnRoger"));
        back->setGeometry(143, 500, 354, 25);
        connect(back, &QPushButton::clicked, this, [this] {
            hide();
            m_pictures.clear();
        });
        DumpPlace(*this, *back);
    }

    void Open()
    {
        m_painted = false;
        show();
    }

protected:
    void mouseMoveEvent(QMouseEvent*) override
    {
        if (!m_pictures.empty())
            return;
        const QByteArray bgrx = ReadPadded(m_palette, 1024);
        std::array<QRgb, 256> colours{};
        for (int i = 0; i < 256; ++i)
            colours[i] = qRgb(std::uint8_t(bgrx[4 * i + 2]), std::uint8_t(bgrx[4 * i + 1]), std::uint8_t(bgrx[4 * i]));
        for (int p = 0; p < m_textures.size() && p < kMaxPictures; ++p) {
            const QByteArray indices = ReadPadded(m_textures[p], kSide * kSide);
            QImage picture(kSide, kSide, QImage::Format_RGB32);
            // Rows are stored bottom-up, as in a bitmap.
            for (int y = 0; y < kSide; ++y) {
                auto* row = reinterpret_cast<QRgb*>(picture.scanLine(kSide - 1 - y));
                for (int x = 0; x < kSide; ++x)
                    row[x] = colours[std::uint8_t(indices[y * kSide + x])];
            }
            m_pictures.push_back(std::move(picture));
        }
        m_drawnUnpainted = true;
        update();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int p = 0; p < int(m_pictures.size()); ++p)
            painter.drawImage(QRect(p % kColumns * kBox, p / kColumns * kBox, kBox, kBox), m_pictures[p]);
        if (!m_painted) {
            m_painted = true;
            DumpMoment(*this, "first-paint");
        }
    }

    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::UpdateRequest && m_drawnUnpainted) {
            m_drawnUnpainted = false;
            DumpMoment(*this, "boxes-drawn");
        }
        return handled;
    }

private:
    QString m_palette;
    QStringList m_textures;
    std::vector<QImage> m_pictures;
    bool m_painted = false;
    bool m_drawnUnpainted = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        qWarning("usage: quillmarsh_preview_floor PALETTE TEXTURE...");
        return 2;
    }
    PreviewWindow preview(args[1], args.mid(2));
    QWidget main;
    main.setObjectName(QStringLiteral("MainApp"));
    main.setWindowTitle(QStringLiteral("Quillmarsh floor"));
    main.resize(640, 480);
    auto* view = new QPushButton(QStringLiteral("View Plane"), &main);
    view->setObjectName(QStringLiteral("btnView"));
    view->setGeometry(456, 312, 65, 41);
    QObject::connect(view, &QPushButton::clicked, &preview, [&preview] {
        if (preview.isVisible())
            preview.raise();
        else
            preview.Open();
    });
    DumpPlace(main, *view);
    main.show();
    return QApplication::exec();
}
