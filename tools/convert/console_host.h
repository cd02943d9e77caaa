#pragma once

#include "engine/host.h"
#include "engine/image_surface.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Where an explanation points a picture that converts by colour, in a build
// that can remap; empty in one that cannot (built without an image library).
std::string ConverterRemapAdvice();

// Runs the engine with default file names and no window: each message becomes
// one line on the error stream, prefixed with the input as the user gave it and
// followed by " -- " and the explanation; each warning a line
// "INPUT: warning: ..."; each file written one line on the output stream.
class ConsoleHost : public ConversionHost {
public:
    // What is done with an output's existing target: replaced (the default),
    // kept (--no-clobber: the input is skipped, said on the error stream) or
    // kept as NAME~ (--backup, replacing an older NAME~).
    enum class ExistingTargets { Replace, NoClobber, Backup };

    ConsoleHost(std::string outFolderAsGiven, std::ostream& out, std::ostream& err,
        ExistingTargets existing = ExistingTargets::Replace);

    // `programPath`: the input in the program's path form, for explaining it.
    void BeginInput(const std::string& inputAsGiven, const std::string& programPath = {})
    {
        m_input = inputAsGiven;
        m_inputPath = programPath;
        m_skipped = false;
    }
    // The palette accepted bitmaps' colour tables are compared with, named in
    // warnings by `name`; without one nothing is compared.
    void ComparePalettesWith(std::vector<std::uint8_t> palette, std::string name);
    // A message about the current input that does not come from the engine.
    void Report(std::string_view text) { ShowCriticalError(text); }
    bool anyMessage() const { return m_anyMessage; }
    // The current input's output was not written because its target exists.
    bool skipped() const { return m_skipped; }

    void ShowCriticalError(std::string_view text) override;
    void ShowExplainedError(std::string_view text, const ErrorDetail& detail) override;
    void Warn(std::string_view text) override;
    bool UsesDefaultNames() override { return true; }
    std::optional<std::string> AskOutputName(const OutputNameRequest&) override { return std::nullopt; }
    QuickViewSurface& QuickView() override { return m_noView; }
    void RefreshFileList(FileListId) override {}
    bool SkipExisting(const std::string& targetPath) override;
    ReplaceDecision BeforeReplacing(const std::string& targetPath) override;
    ReplaceHook BeforeReplacingSees() const override
    {
        return m_existing == ExistingTargets::Backup ? ReplaceHook::LookAgain : ReplaceHook::Never;
    }
    bool KeepsExistingFiles() const override { return m_existing == ExistingTargets::NoClobber; }
    void FileWritten(const std::string& path) override;
    void BitmapColoursRead(const EngineContext& context, const platform::BitmapInfoHeader& info,
        std::span<const std::uint8_t> colours) override;
    std::string RemapAdvice() const override { return ConverterRemapAdvice(); }

private:
    // An output's name, without its folder.
    static std::string_view NameOf(const std::string& path);
    // An output named the way the user named the output folder.
    std::string AsGiven(const std::string& path) const;
    // Writes `line` and its newline to standard error at once.
    void ErrorLine(std::string line);

    std::string m_outPrefix; // the output folder as given, ending in a separator unless empty
    ExistingTargets m_existing;
    bool m_skipped = false;
    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_input;
    std::string m_inputPath;
    bool m_anyMessage = false;
    std::optional<std::vector<std::uint8_t>> m_palette;
    std::string m_paletteName;
    std::string m_line; // the last line written to standard output
    ImageSurface m_noView{0, 0}; // nothing to look at: the quick view draws nowhere
};
