#pragma once

// Values shared by the windows and modules for the whole run. This is the
// program's one piece of global state; everything else is owned by a window.

#include <cstdint>
#include <string>

struct SharedValues {
    std::string AppFolder;          // the program's folder, ending in a backslash
    std::string PaletteFile;        // the "pal.bin" this run reads (engine/file_locations.h)
    std::string ToolPath;           // the external bitmap editor, empty when none is chosen
    std::int16_t PixelTwipsX = 15;  // twips per screen pixel
    std::int16_t PixelTwipsY = 15;
    std::int16_t ScreenPixelsX = 0; // screen size in pixels
    std::int16_t ScreenPixelsY = 0;
};

SharedValues& Shared();
