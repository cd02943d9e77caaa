#pragma once

#include "engine/host.h"
#include "engine/image_surface.h"

#include <iosfwd>
#include <string>

// Runs the engine with default file names and no window: each message becomes
// one line on the error stream, prefixed with the input as the user gave it,
// and each file written one line on the output stream.
class ConsoleHost : public ConversionHost {
public:
    ConsoleHost(std::string outFolderAsGiven, std::ostream& out, std::ostream& err);

    void BeginInput(const std::string& inputAsGiven) { m_input = inputAsGiven; }
    // A message about the current input that does not come from the engine.
    void Report(std::string_view text) { ShowCriticalError(text); }
    bool anyMessage() const { return m_anyMessage; }

    void ShowCriticalError(std::string_view text) override;
    CheckValue DefaultNamesValue() override { return CheckValue::Checked; }
    std::optional<std::string> ShowSaveDialog(const SaveDialogRequest&) override { return std::nullopt; }
    QuickViewSurface& QuickView() override { return m_noView; }
    void RefreshFileList(FileListId) override {}
    void FileWritten(const std::string& path) override;

private:
    std::string m_outFolder;
    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_input;
    bool m_anyMessage = false;
    ImageSurface m_noView{0, 0}; // nothing to look at: the quick view draws nowhere
};
