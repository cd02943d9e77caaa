#pragma once

// What the engine needs of the windows around it. The main window implements
// these for real; tests and the batch converter give their own, so the engine
// runs without any window.

#include "platform/dib.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a conversion reads of the program's shared values.
struct EngineContext {
    bool PreviewMode = false; // only draw: name, open and write nothing
    std::string PalettePath;  // the program's folder followed by "pal.bin"
};

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // An OK-only "Critical Error!" box with the exclamation icon; returns when dismissed.
    virtual void ShowCriticalError(std::string_view text) = 0;
};

// Anything the blit can draw into.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;
    virtual platform::DeviceContext hDC() = 0;
};

// The quick view: a picture box with a persistent backing image.
class QuickViewSurface : public DrawingSurface {
public:
    virtual void SetAutoRedraw(bool on) = 0;
    virtual void Refresh() = 0; // shows the backing image
    // Blits `bits` at their natural size to the top-left corner of the backing
    // image. A surface that cannot show every picture of a fast series may
    // keep only the latest and draw it when it can be seen; `bits` and `info`
    // need not outlive the call.
    virtual void ShowPicture(const platform::BitmapInfo& info, const std::uint8_t* bits)
    {
        const int width = info.header.biWidth;
        const int height = info.header.biHeight < 0 ? -info.header.biHeight : info.header.biHeight;
        platform::StretchDIBits(hDC(), 0, 0, width, height, 0, 0, width, height, bits, info);
    }
};

// A target for stretched drawing, measured in twips like a window's controls.
class DrawTarget : public DrawingSurface {
public:
    virtual double WidthTwips() = 0;
    virtual double HeightTwips() = 0;
    virtual double TwipsToPixelsX(double twips) = 0;
    virtual double TwipsToPixelsY(double twips) = 0;
};

// The value of the " Use default file names" check box.
enum class CheckValue { Unchecked = 0, Checked = 1, Grayed = 2 };

enum class FileListId { Textures, Bitmaps };

struct SaveDialogRequest {
    int flags = 0;
    std::string filter;        // "Description|pattern|Description|pattern"
    int filterIndex = 1;       // 1-based
    std::string title;
    std::string proposedName;
    std::string initialFolder;
};

class ConversionHost : public ErrorReporter {
public:
    virtual CheckValue DefaultNamesValue() = 0;
    // The full path chosen, or nothing when the user cancelled.
    virtual std::optional<std::string> ShowSaveDialog(const SaveDialogRequest& request) = 0;
    virtual QuickViewSurface& QuickView() = 0;
    virtual void RefreshFileList(FileListId list) = 0;
    // Told after each output file is complete under its final name.
    virtual void FileWritten(const std::string& path) { (void)path; }
};
