#include "tools/convert/check.h"

#include "engine/explain.h"
#include "engine/formats.h"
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
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

FileRole RoleOf(const std::string& path)
{
    const std::string name = Lower(FileNameOf(path)); // up to the second dot: plane.xaf.BMP gives plane.xaf
    const std::string last = Lower(path.substr(std::min(path.size(), path.find_last_of(".\\") + 1)));
    if (last == "bin")
        return FileRole::Palette;
    if (name.find('.') != std::string::npos && last.ends_with("af"))
        return FileRole::Texture;
    return FileRole::Bitmap;
}

// The message the conversion shows first for a file it cannot open, or opens but cannot read.
std::string_view FirstFailure(FileRole role, bool readFailed)
{
    switch (role) {
    case FileRole::Bitmap: return readFailed ? messages::kP9 : messages::kP8;
    case FileRole::Texture: return readFailed ? messages::kP3 : messages::kP1;
    case FileRole::Palette: return readFailed ? messages::kP4 : messages::kP2;
    }
    return {};
}

} // namespace

std::optional<std::vector<std::uint8_t>> ReadPaletteForComparison(const std::string& palettePath,
    const std::string& paletteAsGiven, std::ostream& err)
{
    platform::File file = platform::File::OpenForReading(palettePath);
    std::vector<std::uint8_t> palette(kPaletteBytes, 0);
    std::size_t obtained = 0;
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

int RunCheck(InputNames& inputs, const std::string& palettePath,
    const std::string& paletteAsGiven, const ToProgramPath& toProgramPath, std::ostream& out, std::ostream& err)
{
    const std::optional<std::vector<std::uint8_t>> palette = ReadPaletteForComparison(palettePath, paletteAsGiven, err);
    const std::string paletteName = FileNameOf(palettePath);
    bool allIntact = true;
    while (const std::optional<std::string> name = inputs.Next()) {
        const std::string& input = *name;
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
        const FileRole role = RoleOf(*path);
        const Explanation e = ExplainFile(*path, role, ConverterRemapAdvice());
        std::string line = input + ": ";
        if (!e.opened)
            line += "refused: " + std::string(FirstFailure(role, e.readFailed)) + " -- "
                + DetailLine({*path, e.Text(), e.systemReason});
        else if (!e.refusal.empty())
            line += "refused: " + std::string(e.refusal) + " -- " + e.Text();
        else
            line += "accepted -- " + e.Text();
        bool intact = e.opened && e.refusal.empty() && e.intact;
        if (role == FileRole::Bitmap && e.opened) {
            if (e.colours.empty()) {
                line += " Colour table: none.";
            } else if (palette) {
                const PaletteComparison c = ComparePalette(e.colours, std::uint32_t(e.colours.size() / 4), *palette);
                // An accepted bitmap in other colours: its texture would show other colours.
                const std::string remap = ConverterRemapAdvice();
                const bool pointToRemap = c.kind != PaletteComparison::Kind::Same && e.refusal.empty() && !remap.empty();
                line += " Colour table: " + c.Text(paletteName) + (pointToRemap ? "; " + remap : "") + ".";
                intact = intact && c.kind == PaletteComparison::Kind::Same;
            }
            intact = intact && palette.has_value();
        }
        out << line << '\n';
        allIntact = allIntact && intact;
    }
    return allIntact ? 0 : 1;
}
