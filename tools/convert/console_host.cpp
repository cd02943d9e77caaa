#include "tools/convert/console_host.h"

#include "engine/explain.h"
#include "engine/formats.h"
#include "engine/palette_compare.h"
#include "platform/drives.h"

#include <filesystem>
#include <ostream>

std::string ConverterRemapAdvice()
{
#if QUILLMARSH_CONVERT_CAN_REMAP
    return "`quillmarsh-convert to-texture --remap` converts it by colour";
#else
    return {};
#endif
}

ConsoleHost::ConsoleHost(std::string outFolderAsGiven, std::ostream& out, std::ostream& err, ExistingTargets existing)
    : m_outPrefix(std::move(outFolderAsGiven))
    , m_existing(existing)
    , m_out(out)
    , m_err(err)
{
    // What std::filesystem's "/" would put between the folder and a name.
    if (std::filesystem::path(m_outPrefix).has_filename())
        m_outPrefix += static_cast<char>(std::filesystem::path::preferred_separator);
}

void ConsoleHost::ComparePalettesWith(std::vector<std::uint8_t> palette, std::string name)
{
    palette.resize(kPaletteBytes, 0); // read as the conversions read it: short means zeros
    m_palette = std::move(palette);
    m_paletteName = std::move(name);
}

void ConsoleHost::ShowCriticalError(std::string_view text)
{
    m_anyMessage = true;
    ErrorLine(m_input + ": " + std::string(text));
}

void ConsoleHost::ShowExplainedError(std::string_view text, const ErrorDetail& detail)
{
    m_anyMessage = true;
    std::string line = m_input + ": " + std::string(text) + " -- ";
    // A message about another file than the input (the palette, the output) names it.
    if (!detail.file.empty() && detail.file != m_inputPath)
        line += platform::Drives().ToNative(detail.file).value_or(detail.file) + ": ";
    ErrorLine(line + DetailLine(detail));
}

void ConsoleHost::ErrorLine(std::string line)
{
    // Standard error is unbuffered: one write a line keeps lines whole when
    // they meet other output, and costs one system call, not five.
    line += '\n';
    m_err << line;
}

void ConsoleHost::Warn(std::string_view text)
{
    ErrorLine(m_input + ": warning: " + std::string(text));
}

std::string_view ConsoleHost::NameOf(const std::string& path)
{
    // A name is the same in both path forms; only the folder differs.
    return std::string_view(path).substr(path.find_last_of('\\') + 1);
}

std::string ConsoleHost::AsGiven(const std::string& path) const
{
    std::string given = m_outPrefix;
    given.append(NameOf(path));
    return given;
}

bool ConsoleHost::SkipExisting(const std::string& targetPath)
{
    if (m_existing != ExistingTargets::NoClobber)
        return false;
    // Like cp -n: a kept file is what was asked for, not a problem.
    m_skipped = true;
    ErrorLine(m_input + ": skipped: " + AsGiven(targetPath) + " exists");
    return true;
}

ReplaceDecision ConsoleHost::BeforeReplacing(const std::string& targetPath)
{
    if (m_existing != ExistingTargets::Backup)
        return {};
    const std::string native = platform::Drives().ToNative(targetPath).value_or(targetPath);
    const std::string backup = native + "~";
    std::error_code error;
    std::filesystem::rename(native, backup, error); // an older backup goes, as with cp --backup
    if (error) {
        ShowExplainedError("Cannot keep the old file as a backup", {targetPath,
            "It stays as it was, and the new file was not written. Check that the folder may be written to and "
            "that no folder has the backup's name.",
            error.message()});
        return {ReplaceDecision::Action::Skip, {}};
    }
    return {ReplaceDecision::Action::Replace, AsGiven(targetPath) + "~"};
}

void ConsoleHost::FileWritten(const std::string& path)
{
    // Named the way the user named the output folder, not in the program's
    // path form; the line is built where the last one was, with no allocation.
    m_line.assign(m_outPrefix).append(NameOf(path)).push_back('\n');
    m_out.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
}

void ConsoleHost::BitmapColoursRead(const EngineContext&, const platform::BitmapInfoHeader& info,
    std::span<const std::uint8_t> colours)
{
    // Accepted, yet not a picture this conversion keeps: say what it is. Only
    // then is the file opened again, so a clean batch costs nothing more.
    const platform::BitmapInfoHeader standard = StandardTextureHeader();
    const bool plain = info.biSize == standard.biSize && info.biWidth == standard.biWidth
        && (info.biHeight == standard.biHeight || info.biHeight == -standard.biHeight)
        && info.biBitCount == standard.biBitCount && info.biCompression == standard.biCompression;
    if (!plain && !m_inputPath.empty()) {
        const Explanation explained = ExplainFile(m_inputPath, FileRole::Bitmap, RemapAdvice());
        if (!explained.intact)
            Warn(explained.Text());
    }
    const std::uint32_t entries = ColourTableEntries(info);
    if (!m_palette || info.biBitCount != 8 || entries == 0)
        return;
    const PaletteComparison comparison = ComparePalette(colours, entries, *m_palette);
    if (comparison.kind != PaletteComparison::Kind::Same) {
        const std::string remap = RemapAdvice();
        Warn("colour table: " + comparison.Text(m_paletteName)
            + "; the texture keeps the bitmap's indices, so it shows other colours than the bitmap"
            + (remap.empty() ? "" : "; " + remap));
    }
}
