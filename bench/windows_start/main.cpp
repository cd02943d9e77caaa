// The floor quillmarsh.exe's start-up is held against under wine: a window
// with one filled list, linked against the same static Qt in the same way.
#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal list"));
    auto* layout = new QVBoxLayout(&window);
    auto* list = new QListWidget(&window);
    for (int n = 1; n <= 6; ++n)
        list->addItem(QStringLiteral("texture%1.xaf").arg(n));
    layout->addWidget(list);
    window.resize(640, 480);
    window.show();
    return app.exec();
}
