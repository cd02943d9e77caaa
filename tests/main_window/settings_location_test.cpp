// A system install: the program's folder cannot be written, so the settings
// live in the user's configuration folder and a palette there wins.
// C:\system stands for that folder (it does not exist, so nobody can write to
// it, root included), C:\config is XDG_CONFIG_HOME, C:\tex holds a texture.

#include "engine/formats.h"
#include "forms/screen.h"
#include "forms/shared_values.h"
#include "main_window/main_app.h"
#include "tests/forms/fake_services.h"
#include "tests/temp_folder.h"

#include <QtTest>
#include <cstdlib>
#include <memory>

class SettingsLocationTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempFolder> folder;
    std::unique_ptr<FakeServices> services;
    std::optional<std::string> savedConfigHome;

    std::unique_ptr<MainApp> Start()
    {
        Shared() = SharedValues{};
        auto window = std::make_unique<MainApp>(*services);
        window->Load();
        return window;
    }

private slots:
    void initTestCase()
    {
#ifdef _WIN32
        QSKIP("Windows keeps the settings and the palette beside the program (UserConfigFolder is empty "
              "there): no configuration folder to test");
#endif
    }
    void init()
    {
        folder = std::make_unique<TempFolder>();
        std::filesystem::create_directory(folder->Native("tex"));
        folder->Write("tex/plane.xaf", std::vector<std::uint8_t>(kTextureBytes, 7));
        platform::SetDrives(platform::DriveTable({{'C', folder->native()}, WholeTreeDrive()}));
        if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
            savedConfigHome = previous;
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder->Native("config")));
        services = std::make_unique<FakeServices>();
        services->programPath = "C:\\system\\quillmarsh";
        forms::OverrideScreen(forms::ScreenMetrics{15, 15, 800, 600});
    }
    void cleanup()
    {
        if (savedConfigHome)
            qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(*savedConfigHome));
        else
            qunsetenv("XDG_CONFIG_HOME");
        services.reset();
        folder.reset();
        forms::OverrideScreen(std::nullopt);
    }

    void settingsAreKeptInTheConfigurationFolderAcrossRuns()
    {
        auto first = Start();
        QCOMPARE(services->modalForms.size(), std::size_t(1)); // a first run: the splash
        first->Dir1->SetPath("C:\\tex");
        first->SetCheck1Value(0);
        first->OnExitClick();
        QVERIFY(services->messages.empty());
        QVERIFY(folder->Exists("config/quillmarsh/plovrid.ini")); // the folder was made for it
        QVERIFY(!folder->Exists("system"));

        auto second = Start();
        QCOMPARE(services->modalForms.size(), std::size_t(1)); // no second splash
        QCOMPARE(second->Dir1->Path(), std::string("C:\\tex"));
        QCOMPARE(second->Check1Value(), 0);
    }

    void theUsersPaletteColoursTheQuickView()
    {
        std::vector<std::uint8_t> palette(kPaletteBytes);
        palette[4 * 7 + 1] = 200; // index 7 green: blue, green, red, reserved
        std::filesystem::create_directories(folder->Native("config/quillmarsh"));
        folder->Write("config/quillmarsh/pal.bin", palette);
        folder->Write("config/quillmarsh/plovrid.ini", {'C', ':', '\\', 't', 'e', 'x', '\r', '\n'});

        auto window = Start();
        QCOMPARE(window->File1->count(), 1);
        window->File1->item(0)->setSelected(true);
        window->OnFile1Click();
        QVERIFY(services->messages.empty());
        QCOMPARE(window->Picture1->canvas().Image().pixelColor(128, 128), QColor(0, 200, 0));
    }
};

QTEST_MAIN(SettingsLocationTest)
#include "settings_location_test.moc"
