#pragma once

// What the engine needs of the windows around it. The main window implements
// these for real; tests and the batch converter give their own, so the engine
// runs without any window.

#include "platform/dib.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// How a conversion runs, as its caller says, and the palette it reads.
struct EngineContext {
    bool PreviewMode = false; // only draw: name, open and write nothing
    std::string PalettePath;  // the program's folder followed by "pal.bin"
};

// What the program knows of the file behind a message; shown under the
// message's own text, which stays as it is.
struct ErrorDetail {
    std::string file;         // the file concerned, in the program's path form
    std::string explanation;  // what the file is and what to do about it, in plain words
    std::string systemReason; // the system's words when an open, read, write or close failed
};

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    // An OK-only "Critical Error!" box with the exclamation icon; returns when dismissed.
    virtual void ShowCriticalError(std::string_view text) = 0;
    // The same box with `detail` under the text. A reporter without room for
    // detail shows the plain box: the boxes, their order and count never change.
    virtual void ShowExplainedError(std::string_view text, const ErrorDetail& detail)
    {
        (void)detail;
        ShowCriticalError(text);
    }
    // Something a conversion takes without a message, yet a user may want to
    // know, such as a short file read as if padded with zeros. No box: the
    // window shows nothing; the batch converter prints a warning line.
    virtual void Warn(std::string_view text) { (void)text; }
    // How the user converts a picture by colour here, as the advice that ends
    // an explanation: "<how> converts it by colour". Empty: no way to.
    virtual std::string RemapAdvice() const { return {}; }
    // A path (program path form) as a message shows it to this reporter's user.
    virtual std::string ShownPath(std::string_view programPath) const { return std::string(programPath); }
};

// Anything the blit can draw into.
class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;
    // The surface's pixels, to draw into at once. A window's surface grows
    // with the window and then moves its pixels: the context holds until
    // the window's size changes (at the earliest when control goes back to
    // the event loop). Ask again for each drawing; never keep one.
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

// A target for stretched drawing: the picture fills its top-left
// WidthPixels x HeightPixels.
class DrawTarget : public DrawingSurface {
public:
    virtual int WidthPixels() = 0;
    virtual int HeightPixels() = 0;
};

enum class FileListId { Textures, Bitmaps };

// What the user is asked when naming an output.
struct OutputNameRequest {
    std::string title;         // the question, as the user sees it
    std::string proposedName;  // the name offered, without a folder
    std::string initialFolder; // where the choice starts
    std::string filter;        // "Description|pattern|Description|pattern"
    int filterIndex = 1;       // the pattern offered first, 1-based
    bool askBeforeReplacing = false; // choosing an existing file asks whether to replace it
    bool folderMustExist = false;    // a name in a folder that does not exist is refused
};

// What becomes of an existing file that a finished output is about to be put over.
struct ReplaceDecision {
    enum class Action { Replace, Skip } action = Action::Replace;
    // Where the host moved the old file, in words for a message ("the trash",
    // "plane.BMP~"); empty while it is still in place.
    std::string oldFileMovedTo;
};

class ConversionHost : public ErrorReporter {
public:
    // True: each output takes its default name; false: the user names it (AskOutputName).
    virtual bool UsesDefaultNames() = 0;
    // The full path chosen, or nothing when the user cancelled.
    virtual std::optional<std::string> AskOutputName(const OutputNameRequest& request) = 0;
    virtual QuickViewSurface& QuickView() = 0;
    virtual void RefreshFileList(FileListId list) = 0;
    // Asked before anything is written when the output's name is taken by a
    // file; true leaves that file alone and drops this output (the host says so).
    // A host that KeepsExistingFiles is also told here when the name turns out
    // taken as the output is named; the output is dropped whatever it answers.
    virtual bool SkipExisting(const std::string& targetPath)
    {
        (void)targetPath;
        return false;
    }
    // True: an output never replaces anything that has its name when it is
    // named, however it got there (made during the conversion, a dangling
    // symbolic link); BeforeReplacing is never asked.
    virtual bool KeepsExistingFiles() const { return false; }
    // Asked when a complete output is about to be put over the existing file
    // `targetPath`, and only then: a failed conversion never gets here. The
    // host may move the old file away first; Skip drops the new output.
    virtual ReplaceDecision BeforeReplacing(const std::string& targetPath)
    {
        (void)targetPath;
        return {};
    }
    // Which files BeforeReplacing is asked about. LookAgain: whatever a look
    // taken once the output is complete finds, a file that turned up during
    // the conversion too. FirstLook: what was there when the conversion
    // began, the host coping with a file gone since. Never: it would leave
    // every file as it is.
    enum class ReplaceHook { Never, FirstLook, LookAgain };
    virtual ReplaceHook BeforeReplacingSees() const { return ReplaceHook::LookAgain; }
    // Told after each output file is complete under its final name.
    virtual void FileWritten(const std::string& path) { (void)path; }
    // Told of an accepted bitmap's info header and its colour buffer, the
    // 1,024 bytes the quick view draws with, once both are read by a
    // conversion run with `context`.
    virtual void BitmapColoursRead(const EngineContext& context, const platform::BitmapInfoHeader& info,
        std::span<const std::uint8_t> colours)
    {
        (void)context;
        (void)info;
        (void)colours;
    }
};
