// Quillmarsh: converts flight-simulator textures to bitmaps and back.

#include "forms/qt_services.h"
#include "main_window/main_app.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    // Without a display Qt would abort with a message few users understand.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!(platform && *platform) && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs("quillmarsh: no display to show the window on (DISPLAY is not set).\n"
                   "Start it from a desktop session, or under Xvfb.\n", stderr);
        return 1;
    }

    QApplication app(argc, argv);
    forms::QtServices services;
    MainApp window(services);
    services.SetParent(&window);
    window.Load();
    window.show();
    return app.exec();
}
