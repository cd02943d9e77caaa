#pragma once

// quillmarsh-convert check: tells for each file, without writing anything,
// whether the conversions accept it, what it is, what to do about it and, for
// a bitmap, how its colour table stands against the palette.

#include "engine/remap_conversion.h"
#include "tools/convert/input_names.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// A user's path in the program's path form; nothing when it cannot be used.
using ToProgramPath = std::function<std::optional<std::string>(const std::string&)>;

// Reads the palette at `palettePath` for comparing colour tables with it. A
// palette that cannot be opened gives nothing and one warning line on `err`
// ("PALETTE: warning: ..."), a short one is padded with zeros and warned of.
std::optional<std::vector<std::uint8_t>> ReadPaletteForComparison(const std::string& palettePath,
    const std::string& paletteAsGiven, std::ostream& err);

// Reads the palette at `palettePath` into `remap` before a batch. One that
// cannot be read is said once on `err` ("quillmarsh-convert: Cannot read the
// palette PALETTE: colours cannot be matched without it -- REASON. ...") and
// gives false: no picture can be remapped. A short one is warned of once.
bool LoadPaletteForRemap(RemapConversion& remap, const std::string& palettePath, const std::string& paletteAsGiven,
    std::ostream& err);

struct CheckSettings {
    std::string palettePath;
    std::string paletteAsGiven;
    // Where the build can remap: a picture the index conversion would not
    // give intact is also tried by colour, and its line says what --remap
    // would give ("exact", or how many pixels would take the nearest colour).
    RemapConversion* remap = nullptr;
    // check --remap: every file is a picture judged as to-texture --remap
    // judges it (needs `remap`, its palette loaded).
    bool asRemap = false;
};

// One line per input on `out`: "FILE: accepted -- ..." or "FILE: refused:
// MESSAGE -- ...". A file ending in .bin is taken for a palette, one whose
// extension ends in "af" for a texture, any other for a bitmap. Returns 0 when
// every file converts whole with its colours intact (with --remap: exactly,
// no pixel taking a nearest colour), 1 otherwise.
int RunCheck(InputNames& inputs, const CheckSettings& settings, const ToProgramPath& toProgramPath, std::ostream& out,
    std::ostream& err);
