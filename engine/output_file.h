#pragma once

#include "engine/host.h"
#include "engine/messages.h"
#include "platform/files.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// How a conversion names and reports its output.
struct OutputKind {
    std::string_view dialogFilter;
    std::string_view defaultSuffix; // appended to the source's file name under default names
    std::string_view writingText;   // the output could not be opened or written
    std::string_view closingText;   // the finished output could not be put in place
    std::string_view ownSourceText; // how the output's name can be the source's, and what to do
};

// A texture, from a bitmap or from any picture by colour.
inline constexpr OutputKind kTextureOutput{"Textures (*.*af)|*.*af| All Files (*.*)|*.*", "",
    messages::kP17Writing, messages::kP17,
    "its own name is the output's name (a bitmap plane.BMP gives a texture plane.BMP, plane.xaf.BMP gives "
    "plane.xaf). Rename the bitmap, or convert into another folder."};

// What a batch has learned of its outputs' names. While each output's name
// turns out free, the next one is written before its name is looked at, where
// the file system lets a file wait nameless (see File::OpenUnlooked), and only
// a name found taken is looked at then: a batch of new files saves a look a
// file. After a taken name the next outputs are looked at first again.
struct OutputNames {
    bool lastWasFree = true;
    bool unlookedWorks = true; // false once the file system refused a nameless file
};

// Chooses the output name for `sourcePath` in `folder` (see output_name.h) and
// replaces that file with exactly `bytes`, safely: a failure never leaves a
// partial file or harms an existing one. A source still held open is never
// replaced: its output name may well be its own name (plane.BMP gives plane.BMP). Failures are reported through the
// host; a completed file is announced with FileWritten. An existing file of the
// output's name is first offered to the host's SkipExisting, and once the new
// contents are complete, to its BeforeReplacing; a host that keeps existing
// files has the naming refuse any file there then, and is told through SkipExisting. Returns false when the
// quick view should be skipped: the dialog was cancelled or nothing could be written.
// `names`, when given, is the batch's and learns from this output; while it
// expects a free name, the checks of an existing file come once the contents
// are written, nameless, and only if the name turns out taken: nothing is
// named, replaced or refused any differently.
bool SaveConversionOutput(ConversionHost& host, std::string_view sourcePath, const std::string& folder,
    const OutputKind& kind, std::span<const std::uint8_t> bytes, const platform::File* openSource = nullptr,
    OutputNames* names = nullptr);
