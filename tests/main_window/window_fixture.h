#pragma once

// A main window on scratch folders: C:\ holds the program and its palette,
// C:\tex five textures, C:\bmp two bitmaps, C:\empty nothing; E: is a drive
// whose medium is missing. The settings file skips the splash.

#include "engine/formats.h"
#include "forms/screen.h"
#include "forms/shared_values.h"
#include "main_window/main_app.h"
#include "tests/forms/fake_services.h"
#include "tests/temp_folder.h"

#include <memory>

class WindowFixture {
public:
    static constexpr const char* kTextures[] = {"a.xaf", "b.xaf", "c.xaf", "d.xaf", "e.xaf"};

    WindowFixture()
    {
        for (const char* sub : {"tex", "bmp", "empty"})
            std::filesystem::create_directory(folder.Native(sub));
        for (std::size_t i = 0; i < std::size(kTextures); ++i)
            folder.Write(std::string("tex/") + kTextures[i], std::vector<std::uint8_t>(kTextureBytes, TextureIndex(i)));
        for (const char* name : {"x.bmp", "y.bmp"})
            folder.Write(std::string("bmp/") + name, {1, 2, 3});
        std::vector<std::uint8_t> palette(kPaletteBytes);
        for (std::size_t i = 0; i < 256; ++i) {
            palette[4 * i] = static_cast<std::uint8_t>(i);  // blue
            palette[4 * i + 2] = static_cast<std::uint8_t>(255 - i); // red
        }
        folder.Write("pal.bin", palette);
        folder.Write("plovrid.ini", Bytes("C:\\tex\r\nC:\\bmp\r\n1\r\n\r\n"));
        platform::SetDrives(platform::DriveTable({{'C', folder.native()}, {'E', folder.Native("no-medium"), platform::DriveKind::Removable}, WholeTreeDrive()}));
        forms::OverrideScreen(forms::ScreenMetrics{15, 15, 800, 600});
        Shared() = SharedValues{};
        window = std::make_unique<MainApp>(services);
        window->Load();
    }
    ~WindowFixture()
    {
        window.reset();
        forms::OverrideScreen(std::nullopt);
    }

    // Texture i is filled with one palette index, so its quick view is one colour.
    static std::uint8_t TextureIndex(std::size_t i) { return static_cast<std::uint8_t>(40 * (i + 1)); }
    static QColor TextureColour(std::size_t i) { return QColor(255 - TextureIndex(i), 0, TextureIndex(i)); }
    QColor QuickViewColour() const { return window->Picture1->canvas().Image().pixelColor(128, 128); }

    static std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    TempFolder folder;
    FakeServices services;
    std::unique_ptr<MainApp> window;
};
