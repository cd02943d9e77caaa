/*
 * Answers the engine's requests during a conversion or quick view by way of the main window and
 * its services. Refresh requests only set stale flags; FlushRefreshes later re-reads the lists,
 * and runs before each error box or save dialog shown here. State for one batch, such as the stop
 * choice, lasts until NewBatch, while the colour note waits until it is taken or the next bitmap's
 * colours are read.
 */
#include "main_window/engine_host.h"

#include "context_menu/remap_command.h"
#include "engine/colour_table.h"
#include "engine/explain.h"
#include "engine/formats.h"
#include "forms/critical_errors.h"
#include "forms/shared_values.h"
#include "main_window/main_app.h"

MainWindowHost::MainWindowHost(MainApp& window, forms::Services& services)
    : m_window(window)
    , m_services(services)
    , m_trash(services, [this] { FlushRefreshes(); })
{
}

void MainWindowHost::ShowCriticalError(std::string_view text)
{
    FlushRefreshes();
    forms::CriticalErrors(m_services).ShowCriticalError(text);
}

void MainWindowHost::ShowExplainedError(std::string_view text, const ErrorDetail& detail)
{
    FlushRefreshes();
    forms::CriticalErrors(m_services).ShowExplainedError(text, detail);
}

std::string MainWindowHost::ShownPath(std::string_view programPath) const
{
    return forms::ShownPath(programPath);
}

std::string MainWindowHost::RemapAdvice() const
{
    return RemapMenuAdvice();
}

bool MainWindowHost::UsesDefaultNames()
{
    return m_defaultNamesForced || m_window.Check1Value() != 0;
}

// With 10 files, cancelling the third finds m_remainingAfter at 7 and offers to stop those 7;
// cancelling the last asks nothing. Either answer still returns no name, so it decides only about
// the files behind this one.
std::optional<std::string> MainWindowHost::AskOutputName(const OutputNameRequest& request)
{
    FlushRefreshes();
    using namespace forms::dialog_flags;
    const int flags = kHideReadOnly | (request.askBeforeReplacing ? kOverwritePrompt : 0)
        | (request.folderMustExist ? kPathMustExist : 0);
    std::optional<std::string> chosen = m_services.SaveFileDialog(forms::SaveDialogRequest{flags, request.filter,
        request.filterIndex, request.title, request.proposedName, request.initialFolder});
    // Behind a dialog for each file, a long batch could not be stopped but file by file.
    if (!chosen && m_remainingAfter > 0
        && m_services.AskYesNo("Stop converting the remaining " + std::to_string(m_remainingAfter) + " files?",
            "Converting"))
        m_stop = true;
    return chosen;
}

QuickViewSurface& MainWindowHost::QuickView()
{
    return *m_window.Picture1;
}

void MainWindowHost::RefreshFileList(FileListId list)
{
    (list == FileListId::Textures ? m_texturesStale : m_bitmapsStale) = true;
}

ReplaceDecision MainWindowHost::BeforeReplacing(const std::string& targetPath)
{
    return m_trash.BeforeReplacing(targetPath);
}

void MainWindowHost::BitmapColoursRead(const EngineContext& context, const platform::BitmapInfoHeader& info,
    std::span<const std::uint8_t> colours)
{
    // Cleared before any early return, so a note about an earlier bitmap cannot be shown under
    // this one.
    m_colourNote.clear();
    const std::uint32_t entries = ColourTableEntries(info);
    if (!context.PreviewMode || info.biBitCount != 8 || entries == 0)
        return;
    const std::optional<std::vector<std::uint8_t>> palette = ReadPaletteToCompare(context.PalettePath);
    if (!palette)
        return;
    const PaletteComparison comparison = ComparePalette(colours, entries, *palette);
    if (comparison.kind != PaletteComparison::Kind::Same)
        m_colourNote = "Colour table is not pal.bin: its texture would show other colours";
}

void MainWindowHost::NewBatch()
{
    // Must run before the batch's first NextFile, whose count it would otherwise reset to zero.
    m_trash.NewBatch();
    m_remainingAfter = 0;
    m_stop = false;
}

void MainWindowHost::FlushRefreshes()
{
    // A batch's quick view waits for the next frame; a box or dialog shows over the latest picture.
    m_window.Picture1->DrawKept();
    // However many files asked for a list, it is read once here; the flags are cleared only after
    // both reads.
    if (m_texturesStale)
        m_window.File1->Refresh();
    if (m_bitmapsStale)
        m_window.File2->Refresh();
    m_texturesStale = m_bitmapsStale = false;
}

EngineContext MainWindowHost::ConversionContext() const
{
    return {false, Shared().PaletteFile};
}

EngineContext MainWindowHost::QuickViewContext() const
{
    // Preview mode on lets BitmapColoursRead leave a note; conversions leave none.
    return {true, Shared().PaletteFile};
}
