/*
 * Judges each input without converting it and prints one line per file, while a running flag
 * gathers whether everything would come through intact. In the plain mode a file's role is taken
 * from its name, the file is explained, and a bitmap's colour table is then compared with the
 * palette. In remap mode every input is treated as a picture and put through a trial conversion
 * that keeps its result in memory. The plain mode borrows that same trial for bitmaps that would
 * not stay intact. The two palette readers differ in what a failure means: one ends in a warning,
 * the other in false.
 */
#include "tools/convert/check.h"

#include "engine/explain.h"
#include "engine/formats.h"
#include "engine/image_surface.h"
#include "engine/messages.h"
#include "engine/palette_compare.h"
#include "engine/path_helpers.h"
#include "platform/files.h"
#include "tools/convert/console_host.h"

#include <algorithm>
#include <cctype>
#include <ostream>

namespace {

std::string Lower(std::string text)
{
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can give for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Decides by name alone, ignoring case; the file is not opened. The palette test comes first, and
// whatever matches neither test is a bitmap.
FileRole RoleOf(const std::string& path)
{
    const std::string name = Lower(FileNameOf(path)); // up to the second dot: plane.xaf.BMP gives plane.xaf
    // Starts after the last dot or backslash. With neither, npos + 1 wraps to 0 and the whole path
    // is taken.
    const std::string last = Lower(path.substr(std::min(path.size(), path.find_last_of(".\\") + 1)));
    if (last == "bin")
        return FileRole::Palette;
    // The dot is required because a name without one is itself `last`: a file called "leaf" ends
    // in "af" but is a bitmap, while "plane.xaf" is a texture.
    if (name.find('.') != std::string::npos && last.ends_with("af"))
        return FileRole::Texture;
    return FileRole::Bitmap;
}

// The message the conversion shows first for a file it cannot open, or opens but cannot read.
std::string_view FirstFailure(FileRole role, bool readFailed)
{
    // There is no default case; the empty result after the switch serves a value outside the three
    // roles.
    switch (role) {
    case FileRole::Bitmap: return readFailed ? messages::kP9 : messages::kP8;
    case FileRole::Texture: return readFailed ? messages::kP3 : messages::kP1;
    case FileRole::Palette: return readFailed ? messages::kP4 : messages::kP2;
    }
    return {};
}

// Takes what a remap conversion in preview mode says of one picture: its first problem.
class TrialHost : public ConversionHost {
public:
    // Stays empty when the conversion reports nothing, which the callers take as acceptance.
    std::optional<std::string> problem;

    void ShowCriticalError(std::string_view text) override
    {
        // Later messages are dropped, so the line shows the one a user would meet first.
        if (!problem)
            problem = std::string(text);
    }
    bool UsesDefaultNames() override { return true; }
    std::optional<std::string> AskOutputName(const OutputNameRequest&) override { return std::nullopt; }
    QuickViewSurface& QuickView() override { return m_noView; }
    void RefreshFileList(FileListId) override {}

private:
    // QuickView must return a reference to something, so an empty surface stands in.
    ImageSurface m_noView{0, 0};
};

// Look at `refusal` first: the callers use `outcome` only when it is empty.
struct RemapTrial {
    std::optional<std::string> refusal; // the message to-texture --remap would give
    RemapOutcome outcome;
};

// Each call has its own host, so a problem with one picture cannot carry over to the next. The
// problem is copied out after Convert has run, before the host goes away.
RemapTrial TryRemap(RemapConversion& remap, const std::string& path, const std::string& palettePath)
{
    TrialHost host;
    const EngineContext preview{true, palettePath}; // remaps, writes nothing
    RemapTrial trial;
    trial.outcome = remap.Convert(path, {}, preview, host);
    trial.refusal = host.problem;
    return trial;
}

// What a remapped picture would be: "exact", or how many pixels would take
// the nearest colour; then what else its warnings would say.
std::string RemapVerdict(const RemapOutcome& outcome)
{
    // With 3 moved pixels and 1 transparent one this gives "3 of 65536 pixels would take the
    // nearest colour; 1 fully transparent pixel would take the colour under it, " and then the
    // colours.
    std::string verdict = outcome.movedPixels == 0
        ? std::string("exact")
        : std::to_string(outcome.movedPixels) + " of 65536 pixels would take the nearest colour";
    if (outcome.transparentPixels > 0)
        verdict += "; " + std::to_string(outcome.transparentPixels) + " fully transparent "
            + (outcome.transparentPixels == 1 ? "pixel" : "pixels") + " would take the colour under "
            + (outcome.transparentPixels == 1 ? "it, " : "them, ") + outcome.transparentColours;
    if (!outcome.decoderNotes.empty())
        verdict += "; the image library said: " + outcome.decoderNotes;
    return verdict;
}

// check --remap: the line of one picture as to-texture --remap judges it.
std::string RemapCheckLine(RemapConversion& remap, const std::string& path, const std::string& palettePath,
    bool& intact)
{
    // The explanation supplies the description and the reason for a failed opening; whether the
    // picture is accepted is left to the trial below.
    const Explanation e = ExplainFile(path, FileRole::Bitmap);
    // Cleared first, so both early returns report a picture that is not intact.
    intact = false;
    if (!e.opened)
        return "refused: Cannot open this picture file -- " + DetailLine({path, e.Text(), e.systemReason});
    const RemapTrial trial = TryRemap(remap, path, palettePath);
    if (trial.refusal)
        return "refused: " + *trial.refusal + " -- " + e.description + ".";
    // Only moved pixels count here. Transparent pixels and decoder notes appear in the text but
    // leave the result intact.
    intact = trial.outcome.movedPixels == 0;
    std::string verdict = RemapVerdict(trial.outcome);
    // The verdict starts a sentence here: "exact" becomes "Exact", and a leading digit is
    // unchanged. It is never empty, so index 0 is valid.
    verdict[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(verdict[0])));
    return "accepted -- " + e.description + ". " + verdict + ".";
}

} // namespace

bool LoadPaletteForRemap(RemapConversion& remap, const std::string& palettePath, const std::string& paletteAsGiven,
    std::ostream& err)
{
    std::string whyNot;
    // No value means the palette could not be read; a count below kPaletteBytes means it was
    // short, which still returns true after the warning.
    const std::optional<std::size_t> bytes = remap.LoadPalette(palettePath, whyNot);
    if (!bytes) {
        err << "quillmarsh-convert: Cannot read the palette " + paletteAsGiven
                + ": colours cannot be matched without it -- "
                + DetailLine({palettePath, ExplainFile(palettePath, FileRole::Palette).Text(), whyNot}) + "\n";
        return false;
    }
    if (*bytes < kPaletteBytes)
        err << paletteAsGiven + ": warning: " + ExplainFile(palettePath, FileRole::Palette).Text() + "\n";
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadPaletteForComparison(const std::string& palettePath,
    const std::string& paletteAsGiven, std::ostream& err)
{
    platform::File file = platform::File::OpenForReading(palettePath);
    // Filled with zeros beforehand, so the entries a short file does not reach count as zero in
    // the comparison.
    std::vector<std::uint8_t> palette(kPaletteBytes, 0);
    std::size_t obtained = 0;
    // Opening is not checked separately: a failure of either kind ends here, and IsOpen() picks
    // the word for the warning.
    if (!file.Read(palette, &obtained)) {
        const std::string reason = file.FailureReason();
        err << paletteAsGiven << ": warning: The palette cannot be " << (file.IsOpen() ? "read" : "opened")
            << (reason.empty() ? "" : " (" + reason + ")")
            << "; colour tables are not compared with it\n";
        return std::nullopt;
    }
    if (obtained < kPaletteBytes)
        err << paletteAsGiven << ": warning: " << ExplainBytes(FileRole::Palette, palette, obtained).Text() << '\n';
    return palette;
}

int RunCheck(InputNames& inputs, const CheckSettings& settings, const ToProgramPath& toProgramPath, std::ostream& out,
    std::ostream& err)
{
    // Stays empty in remap mode or when reading fails. The loop still runs in both cases.
    std::optional<std::vector<std::uint8_t>> palette;
    if (!settings.asRemap)
        palette = ReadPaletteForComparison(settings.palettePath, settings.paletteAsGiven, err);
    const std::string paletteName = FileNameOf(settings.palettePath);
    bool allIntact = true;
    // A refused file only clears `allIntact`; the remaining inputs still get their lines.
    while (const std::optional<std::string> name = inputs.Next()) {
        const std::string& input = *name;
        // Names are screened before being turned into a path, and the line shows the refusal's own
        // form of the name.
        if (const std::optional<RefusedName> refused = RefusalOf(input)) {
            out << refused->shown << ": refused -- " << refused->reason << ".\n";
            allIntact = false;
            continue;
        }
        const std::optional<std::string> path = toProgramPath(input);
        if (!path) {
            out << input << ": refused -- This path cannot be used: it is relative to a removed folder, "
                            "or a name in it contains a backslash.\n";
            allIntact = false;
            continue;
        }
        // The extension plays no part in this mode, so even a .bin file is judged as a picture.
        // `settings.remap` is dereferenced unchecked and must be set.
        if (settings.asRemap) {
            bool intact = false;
            out << input + ": " + RemapCheckLine(*settings.remap, *path, settings.palettePath, intact) + "\n";
            allIntact = allIntact && intact;
            continue;
        }
        const FileRole role = RoleOf(*path);
        const Explanation e = ExplainFile(*path, role, ConverterRemapAdvice());
        std::string line = input + ": ";
        // The order matters: a file that was not opened has its message chosen by role, while an
        // opened one brings its own refusal text.
        if (!e.opened)
            line += "refused: " + std::string(FirstFailure(role, e.readFailed)) + " -- "
                + DetailLine({*path, e.Text(), e.systemReason});
        else if (!e.refusal.empty())
            line += "refused: " + std::string(e.refusal) + " -- " + e.Text();
        else
            line += "accepted -- " + e.Text();
        // The starting value for all roles; for bitmaps the steps below can only turn it false.
        bool intact = e.opened && e.refusal.empty() && e.intact;
        if (role == FileRole::Bitmap && e.opened) {
            if (e.colours.empty()) {
                line += " Colour table: none.";
            } else if (palette) {
                // A colour table entry takes 4 bytes, so 1024 bytes make 256 entries.
                const PaletteComparison c = ComparePalette(e.colours, std::uint32_t(e.colours.size() / 4), *palette);
                // An accepted bitmap in other colours: its texture would show other colours.
                const std::string remap = ConverterRemapAdvice();
                // A refused bitmap gets no such pointer, nor does any bitmap in a build whose
                // advice is empty.
                const bool pointToRemap = c.kind != PaletteComparison::Kind::Same && e.refusal.empty() && !remap.empty();
                line += " Colour table: " + c.Text(paletteName) + (pointToRemap ? "; " + remap : "") + ".";
                intact = intact && c.kind == PaletteComparison::Kind::Same;
            }
            // Without a palette the colours cannot be confirmed, so no bitmap counts as intact and
            // the run returns 1.
            intact = intact && palette.has_value();
            // What converting it by colour would give instead.
            if (!intact && palette && settings.remap) {
                // The trial also covers bitmaps refused above. It only adds to the line: even an
                // "exact" verdict leaves `intact` false, since the plain conversion is what is
                // being judged.
                const RemapTrial trial = TryRemap(*settings.remap, *path, settings.palettePath);
                line += " With --remap: " + (trial.refusal ? "refused: " + *trial.refusal : RemapVerdict(trial.outcome))
                    + ".";
            }
        }
        out << line << '\n';
        allIntact = allIntact && intact;
    }
    return allIntact ? 0 : 1;
}
