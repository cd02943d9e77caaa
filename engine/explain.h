#pragma once

// Tells what a file is and what the conversions make of it, in plain words.
// From a file's first bytes and its size: for a bitmap its header kind, picture
// size, row order, colour depth, compression and colour table; for a texture or
// a palette its size against the expected one. The verdict is the one the
// conversion reaches, by the same tests (formats.h); the advice says how to
// convert the picture it holds: by colour where the program can and the
// picture allows, otherwise by saving it again so that it converts cleanly.
// Any bytes are safe input: fields past the end of what was given count as
// absent, as zeros where the conversion would read zeros.

#include "engine/host.h"
#include "platform/dib.h"
#include "platform/files.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What a file is meant to be.
enum class FileRole { Bitmap, Texture, Palette };

// Enough of a file's start for the largest bitmap header and a full colour table.
inline constexpr std::size_t kExplainHeadBytes = 14 + 124 + 1024;

struct Explanation {
    std::string_view refusal; // a bitmap's refusing message ("... (P12)"); empty when accepted or not a bitmap
    bool intact = false;      // converts as it is: the whole picture, the right way up, with its own indices
    bool remapReads = false;  // a bitmap or PNG that colour remapping reads whole, whether or not it is offered
    std::string description;  // what the file is: "BMP, 24-bit, 256 x 256, ..."
    std::string advice;       // what to do about it; empty when nothing needs doing
    std::vector<std::uint8_t> colours; // a bitmap's colour table, 4 bytes an entry (blue, green, red, 0)
    bool opened = true;       // false: the file could not be opened or read (see systemReason)
    bool readFailed = false;  // it opened, and reading it failed
    std::string systemReason; // the system's words for that

    // For a picture meant to become a texture: its indices would not give the
    // picture (or are refused), while colour remapping reads it whole.
    bool BetterByColour() const { return !intact && remapReads; }
    // The description, then the advice: one or two sentences.
    std::string Text() const;
};

// `head`: the file's first bytes, up to kExplainHeadBytes; `fileSize`: its whole size.
// `remap`: how the program around converts a picture by colour, as advice
// ("... converts it by colour", ErrorReporter::RemapAdvice); a bitmap or a PNG
// that remapping reads is pointed there, not told to be saved as 8-bit.
// Empty where the program cannot remap.
Explanation ExplainBytes(FileRole role, std::span<const std::uint8_t> head, std::uint64_t fileSize,
    std::string_view remap = {});

// Opens `path` (program path form) and reads its size and first bytes only.
Explanation ExplainFile(std::string_view path, FileRole role, std::string_view remap = {});

// The detail of a message about `path`: the file, its explanation and, when the
// file cannot be opened or `handle` failed, the system's reason.
ErrorDetail DetailOf(std::string_view path, FileRole role, const platform::File* handle = nullptr,
    std::string_view remap = {});

// The detail on one line: the system's reason first, then the explanation.
std::string DetailLine(const ErrorDetail& detail);

// The detail as a message box shows it under its text: the file, the
// explanation, then what the system said, each on a line of its own.
std::string DetailText(const ErrorDetail& detail);

// Entries of the colour table a bitmap with this header carries (0 for none).
std::uint32_t ColourTableEntries(const platform::BitmapInfoHeader& info);

// A number with thousands separated by commas: 66614 gives "66,614".
std::string Grouped(std::uint64_t value);
