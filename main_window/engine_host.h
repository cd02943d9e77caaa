#pragma once

// The engine's view of the main window: the check box, the save dialog, the
// message boxes, the quick view and the two file lists.
//
// A conversion asks for its target list to be re-read after every file. Done
// at once, a batch of N files would list the folder N times, which grows with
// N squared; so the re-reads wait until the command ends, or until a dialog or
// message box is about to appear, and the user sees the same lists.

#include "engine/host.h"
#include "forms/services.h"
#include "forms/trash_first.h"

#include <string>
#include <utility>

class MainApp;

class MainWindowHost : public ConversionHost {
public:
    MainWindowHost(MainApp& window, forms::Services& services);

    void ShowCriticalError(std::string_view text) override;
    void ShowExplainedError(std::string_view text, const ErrorDetail& detail) override;
    // Greyed counts as ticked: only an unticked Check1 asks for names.
    bool UsesDefaultNames() override;
    // The save dialog, with the flags that say what the request asks.
    std::optional<std::string> AskOutputName(const OutputNameRequest& request) override;
    QuickViewSurface& QuickView() override;
    void RefreshFileList(FileListId list) override;
    // Moves the old file to the desktop's trash; a file gone meanwhile needs
    // nothing. Where it cannot, the user chooses (forms/trash_first.h).
    ReplaceDecision BeforeReplacing(const std::string& targetPath) override;
    ReplaceHook BeforeReplacingSees() const override { return ReplaceHook::FirstLook; }
    // In a quick view, notes a colour table that is not the palette.
    void BitmapColoursRead(const EngineContext& context, const platform::BitmapInfoHeader& info,
        std::span<const std::uint8_t> colours) override;
    std::string RemapAdvice() const override;
    std::string ShownPath(std::string_view programPath) const override;

    // A batch begins: the choices made in the last one are forgotten.
    void NewBatch();
    // For its lifetime, when `forced`, the conversions take default names
    // whatever Check1 says.
    class DefaultNamesFor {
    public:
        DefaultNamesFor(MainWindowHost& host, bool forced)
            : m_host(host)
            , m_before(std::exchange(host.m_defaultNamesForced, forced))
        {
        }
        ~DefaultNamesFor() { m_host.m_defaultNamesForced = m_before; }
        DefaultNamesFor(const DefaultNamesFor&) = delete;
        DefaultNamesFor& operator=(const DefaultNamesFor&) = delete;

    private:
        MainWindowHost& m_host;
        bool m_before;
    };
    // The batch's next file is about to be converted, with `remainingAfter`
    // more behind it. A save dialog cancelled for it then asks whether to
    // stop the batch; the cancel alone skips only this file.
    void NextFile(int remainingAfter) { m_remainingAfter = remainingAfter; }
    // The user chose to stop the batch at a question about one of its files.
    bool StopRequested() const { return m_stop || m_trash.StopRequested(); }
    // What the quick view is to say under the bitmap last shown, and forgets it:
    // empty unless its colour table is not the palette.
    std::string TakeColourNote() { return std::exchange(m_colourNote, {}); }

    // Re-reads the lists the engine asked for since the last time, and draws
    // the quick view's latest picture if a batch kept one back.
    void FlushRefreshes();
    // A conversion that writes its output, and one for the quick view that
    // only draws: it names, opens and writes nothing.
    EngineContext ConversionContext() const;
    EngineContext QuickViewContext() const;

private:
    MainApp& m_window;
    forms::Services& m_services;
    bool m_texturesStale = false;
    bool m_bitmapsStale = false;
    forms::TrashFirst m_trash;
    int m_remainingAfter = 0;
    bool m_stop = false;
    bool m_defaultNamesForced = false;
    std::string m_colourNote;
};
