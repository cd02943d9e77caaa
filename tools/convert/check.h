#pragma once

// quillmarsh-convert check: tells for each file, without writing anything,
// whether the conversions accept it, what it is, what to do about it and, for
// a bitmap, how its colour table stands against the palette.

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

// One line per input on `out`: "FILE: accepted -- ..." or "FILE: refused:
// MESSAGE -- ...". A file ending in .bin is taken for a palette, one whose
// extension ends in "af" for a texture, any other for a bitmap. Returns 0 when
// every file converts whole with its colours intact, 1 otherwise.
int RunCheck(InputNames& inputs, const std::string& palettePath,
    const std::string& paletteAsGiven, const ToProgramPath& toProgramPath, std::ostream& out, std::ostream& err);
