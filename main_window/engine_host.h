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

class MainApp;

class MainWindowHost : public ConversionHost {
public:
    MainWindowHost(MainApp& window, forms::Services& services);

    void ShowCriticalError(std::string_view text) override;
    void ShowExplainedError(std::string_view text, const ErrorDetail& detail) override;
    CheckValue DefaultNamesValue() override;
    std::optional<std::string> ShowSaveDialog(const SaveDialogRequest& request) override;
    QuickViewSurface& QuickView() override;
    void RefreshFileList(FileListId list) override;
    // Moves the old file to the desktop's trash; a file gone meanwhile needs nothing.
    ReplaceDecision BeforeReplacing(const std::string& targetPath) override;
    ReplaceHook BeforeReplacingSees() const override { return ReplaceHook::FirstLook; }

    // Re-reads the lists the engine asked for since the last time, and draws
    // the quick view's latest picture if a batch kept one back.
    void FlushRefreshes();
    // What the conversions read of the shared values, as they stand now.
    EngineContext Context() const;

private:
    MainApp& m_window;
    forms::Services& m_services;
    bool m_texturesStale = false;
    bool m_bitmapsStale = false;
};
