// Quillmarsh: converts flight-simulator textures to bitmaps and back.

#include "engine/file_locations.h"
#include "engine/path_helpers.h"
#include "forms/qt_services.h"
#include "main_window/main_app.h"
#include "platform/desktop.h"
#include "platform/drives.h"
#include "platform/files.h"
#include "quillmarsh/version.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kHelp[] =
    "usage: quillmarsh [--help | --version]\n"
    "\n"
    "Converts flight-simulator textures (*.*af) to 8-bit BMP files and back, and\n"
    "previews a plane's textures side by side. The window opens on the current\n"
    "folder on a first run, on the folders of the last Exit afterwards. The\n"
    "program takes no other command-line arguments and ignores any it is given.\n"
    "\n"
    "  --help     prints this text\n"
    "  --version  prints the version, the settings file and the palette used\n"
    "\n"
    "Batch conversions from a shell: quillmarsh-convert --help.\n";

// Falls back to the path as given when ToNative has no answer, so there is always something to
// print.
std::string Native(const std::string& path)
{
    return platform::Drives().ToNative(path).value_or(path);
}

// What --version prints: the settings file and palette this user gets here.
void PrintVersion()
{
    // Starts from the executable's own folder, because no services object exists this early to ask
    // for the program path.
    const FileLocations files = FindFileLocations(FolderOf(ExePath()));
    std::printf("quillmarsh %s\nSettings file: %s%s\nPalette: %s%s\n", kQuillmarshVersion,
        Native(files.settingsFile).c_str(),
        platform::FileExists(files.settingsFile) ? "" : " (none yet: the next start is a first run)",
        Native(files.paletteFile).c_str(), platform::FileExists(files.paletteFile) ? "" : " (missing)");
}

} // namespace

int main(int argc, char* argv[])
{
    // Answered before Qt starts, so no window and no display are needed.
    for (int i = 1; i < argc; ++i) {
        // The first option recognised wins and other arguments are skipped: "x --version --help"
        // prints the version only.
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            PrintVersion();
            return 0;
        }
    }

    // Without a display Qt would abort with a message few users understand.
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    // An empty QT_QPA_PLATFORM counts as unset. Any other value skips the desktop test, so a
    // platform such as offscreen can start without a display.
    if (!(qpa && *qpa) && !platform::HasDesktop()) {
        std::fputs("quillmarsh: no display to show the window on (DISPLAY is not set).\n"
                   "Start it from a desktop session, or under Xvfb.\n", stderr);
        return 1;
    }

    // Qt needs the application object before any widget. Locals are destroyed in reverse order, so
    // the window goes before the services it refers to, and both go before the application.
    QApplication app(argc, argv);
    forms::QtServices services;
    MainApp window(services);
    // The window's constructor takes the services, so they can be given their parent only
    // afterwards.
    services.SetParent(&window);
    // Load comes before show because it settles the size, folders and settings the window opens
    // with.
    window.Load();
    window.show();
    return app.exec();
}
