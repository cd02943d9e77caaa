/*
 * Compares each bitmap's colour table with the palette, collects those that differ and puts one
 * question about them all. The answer carries both the choice and the paths it applies to, so the
 * caller can treat the other bitmaps as usual. Without a question the answer keeps its defaults:
 * KeepIndices and no paths.
 */
#include "main_window/colour_table_question.h"

#include "engine/colour_table.h"
#include "engine/formats.h"

namespace {

// Enough names to recognise the batch by; a box taller than the screen helps nobody.
constexpr int kNamesListed = 12;

} // namespace

ColourTableAnswer AskAboutColourTables(const std::vector<SourceFile>& bitmaps, const std::string& palettePath,
    forms::Services& services)
{
    ColourTableAnswer answer;
    const std::optional<std::vector<std::uint8_t>> palette = ReadPaletteToCompare(palettePath);
    if (!palette)
        return answer;
    std::string listed;
    for (const SourceFile& bitmap : bitmaps) {
        const std::optional<PaletteComparison> comparison = CompareColourTable(bitmap.path, *palette);
        // A bitmap whose table cannot be compared is left out of the question, just as a matching
        // one is.
        if (!comparison || comparison->kind == PaletteComparison::Kind::Same)
            continue;
        // Tested before the insert, so sizes 0 to 11 list a name: with 15 differing bitmaps, 12
        // are named and the rest become "and 3 more".
        if (static_cast<int>(answer.offPalette.size()) < kNamesListed)
            listed += bitmap.name + ": " + comparison->Text(kPaletteFileName) + "\n";
        answer.offPalette.insert(bitmap.path);
    }
    if (answer.offPalette.empty())
        return answer;
    const int unlisted = static_cast<int>(answer.offPalette.size()) - kNamesListed;
    if (unlisted > 0)
        listed += "and " + std::to_string(unlisted) + " more\n";

    const std::size_t count = answer.offPalette.size();
    const std::string text = count == 1
        ? "This bitmap's colour table is not pal.bin: converted as it is, its texture shows other colours than the "
          "bitmap."
        : std::to_string(count) + " bitmaps have a colour table that is not pal.bin: converted as they are, their "
            "textures show other colours than the bitmaps.";
    // The values are positions in the button list below, so both must keep the same order.
    enum { kByColour, kKeepIndices, kSkip };
    const int chosen = services.AskChoice(text,
        listed + "\nBy colour, each pixel takes the palette colour nearest to its own. Keeping the indices copies "
                 "the pixel bytes as they are.",
        "Warning!", {"Convert by &colour", "&Keep the indices", "&Skip them"}, kByColour, kSkip);
    // Anything but the first two buttons counts as Skip.
    answer.choice = chosen == kByColour ? ColourTableAnswer::Choice::ByColour
        : chosen == kKeepIndices       ? ColourTableAnswer::Choice::KeepIndices
                                       : ColourTableAnswer::Choice::Skip;
    return answer;
}
