// The other program of a drag and drop, for the end-to-end tests: a small
// window that either offers files as a file manager does, or takes files
// dropped on it and prints them.
//
//   dnd_peer source FILE...  A window titled "dnd source": pressing on it and
//                            moving drags FILE... (text/uri-list) offering
//                            copy, move and link; prints "ended: ACTION".
//   dnd_peer target          A window titled "dnd target" that takes any
//                            text/uri-list drop, printing "uri: URI" per URI,
//                            then "dropped: N".
//
// Each line is flushed as it is printed, so that a script can follow it.

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

void Say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString ActionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction: return QStringLiteral("copy");
    case Qt::MoveAction: return QStringLiteral("move");
    case Qt::LinkAction: return QStringLiteral("link");
    default: return QStringLiteral("none");
    }
}

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : m_urls(std::move(urls)) { setWindowTitle(QStringLiteral("dnd source")); }

protected:
    void mousePressEvent(QMouseEvent* event) override { m_pressedAt = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        Say("ended: " + ActionName(drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction)));
    }

private:
    QList<QUrl> m_urls;
    QPoint m_pressedAt;
};

class Target : public QWidget {
public:
    Target()
    {
        setWindowTitle(QStringLiteral("dnd target"));
        setAcceptDrops(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        const QList<QUrl> urls = event->mimeData()->urls();
        for (const QUrl& url : urls)
            Say("uri: " + QString::fromUtf8(url.toEncoded()));
        Say(QStringLiteral("dropped: %1 as %2").arg(urls.size()).arg(ActionName(event->dropAction())));
        event->acceptProposedAction();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    std::unique_ptr<QWidget> window;
    if (arguments.value(0) == QLatin1String("source") && arguments.size() > 1) {
        QList<QUrl> urls;
        for (const QString& file : arguments.mid(1))
            urls.append(QUrl::fromLocalFile(file));
        window = std::make_unique<Source>(urls);
    } else if (arguments == QStringList{QStringLiteral("target")}) {
        window = std::make_unique<Target>();
    } else {
        std::fprintf(stderr, "usage: dnd_peer source FILE... | dnd_peer target\n");
        return 2;
    }
    window->resize(200, 150);
    window->show();
    return app.exec();
}
