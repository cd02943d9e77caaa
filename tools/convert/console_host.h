#pragma once

#include "engine/host.h"
#include "engine/image_surface.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Runs the engine with default file names and no window: each message becomes
// one line on the error stream, prefixed with the input as the user gave it and
// followed by " -- " and the explanation; each warning a line
// "INPUT: warning: ..."; each file written one line on the output stream.
class ConsoleHost : public ConversionHost {
public:
    ConsoleHost(std::string outFolderAsGiven, std::ostream& out, std::ostream& err);

    // `programPath`: the input in the program's path form, for explaining it.
    void BeginInput(const std::string& inputAsGiven, const std::string& programPath = {})
    {
        m_input = inputAsGiven;
        m_inputPath = programPath;
    }
    // The palette accepted bitmaps' colour tables are compared with, named in
    // warnings by `name`; without one nothing is compared.
    void ComparePalettesWith(std::vector<std::uint8_t> palette, std::string name);
    // A message about the current input that does not come from the engine.
    void Report(std::string_view text) { ShowCriticalError(text); }
    bool anyMessage() const { return m_anyMessage; }

    void ShowCriticalError(std::string_view text) override;
    void ShowExplainedError(std::string_view text, const ErrorDetail& detail) override;
    void Warn(std::string_view text) override;
    CheckValue DefaultNamesValue() override { return CheckValue::Checked; }
    std::optional<std::string> ShowSaveDialog(const SaveDialogRequest&) override { return std::nullopt; }
    QuickViewSurface& QuickView() override { return m_noView; }
    void RefreshFileList(FileListId) override {}
    void FileWritten(const std::string& path) override;
    void BitmapColoursRead(const platform::BitmapInfoHeader& info, std::span<const std::uint8_t> colours) override;

private:
    std::string m_outFolder;
    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_input;
    std::string m_inputPath;
    bool m_anyMessage = false;
    std::optional<std::vector<std::uint8_t>> m_palette;
    std::string m_paletteName;
    ImageSurface m_noView{0, 0}; // nothing to look at: the quick view draws nowhere
};
