#include "main_window/engine_host.h"

#include "engine/formats.h"
#include "forms/critical_errors.h"
#include "forms/shared_values.h"
#include "main_window/main_app.h"
#include "platform/drives.h"

#include <QFile>

MainWindowHost::MainWindowHost(MainApp& window, forms::Services& services)
    : m_window(window)
    , m_services(services)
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

CheckValue MainWindowHost::DefaultNamesValue()
{
    return static_cast<CheckValue>(m_window.Check1Value());
}

std::optional<std::string> MainWindowHost::ShowSaveDialog(const SaveDialogRequest& request)
{
    FlushRefreshes();
    return m_services.SaveFileDialog(request);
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
    // A replaced painting can be got back from the desktop's trash. Where the
    // file system has none, the new file takes the old one's place outright.
    const std::optional<std::string> native = platform::Drives().ToNative(targetPath);
    if (native && QFile::moveToTrash(QString::fromStdString(*native)))
        return {ReplaceDecision::Action::Replace, "the trash"};
    return {};
}

void MainWindowHost::FlushRefreshes()
{
    // A batch's quick view waits for the next frame; a box or dialog shows over the latest picture.
    m_window.Picture1->DrawKept();
    if (m_texturesStale)
        m_window.File1->Refresh();
    if (m_bitmapsStale)
        m_window.File2->Refresh();
    m_texturesStale = m_bitmapsStale = false;
}

EngineContext MainWindowHost::Context() const
{
    return {Shared().PreviewMode, Shared().PaletteFile};
}
