#pragma once

// When a bitmap another program is saving is finished, so that each save is
// converted once, whole. Editors save in place (the file is emptied, then
// written, maybe in pieces) or into another name that is then renamed over
// the bitmap; either way change notifications come while the file is still
// being written. After a notification the file is looked at until it is
// complete (as long as its BMP header says) and has kept its size and
// modification time for kSteady; then it is converted. A file that stays
// incomplete, unchanged, for kGiveUp is converted as it stands, so that the
// conversion's own message tells what is wrong with it. Each save, told by its
// stamp (size and modification time), is converted once, whatever came of it:
// a save that could not be converted is reported once, and the next is tried
// anew. Time is given by the caller, so the rule runs without a clock.

#include "platform/files.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What one look at a bitmap found.
struct SaveLook {
    std::optional<platform::FileStamp> stamp; // nothing: no plain file there
    // At least as long as its BMP file header says (the header's size field);
    // a file too short to hold that field is not. A file that is no BMP, or
    // whose header gives no size (0), is complete: only its steadiness counts.
    bool complete = false;
};

// Looks at the file at `path` (program path form): its stamp, and its first
// bytes for the size its header gives.
SaveLook LookAtSave(const std::string& path);

// Whether a file of `fileBytes` bytes whose first bytes are `start` holds all
// its header says it does.
bool SaveComplete(std::span<const std::uint8_t> start, std::uint64_t fileBytes);

class SaveSettle {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kSteady{200};
    static constexpr std::chrono::milliseconds kGiveUp{3000};

    enum class Action {
        Idle,      // nothing to convert: no file, or this save is done
        LookAgain, // at `lookAgainAt`
        Convert,   // finished: convert it now
        ConvertAsItStands, // still incomplete after kGiveUp: convert to report it
    };
    struct Next {
        Action action = Action::Idle;
        Clock::time_point lookAgainAt{};
    };

    // `done`: the save that needs no converting, such as the one there when
    // watching begins. Nothing: the first save found is converted.
    explicit SaveSettle(std::optional<platform::FileStamp> done = std::nullopt)
        : m_done(done)
    {
    }

    // What to do after a look at the file taken at `now`. Convert and
    // ConvertAsItStands count that save as done.
    Next Look(const SaveLook& look, Clock::time_point now);

    // The writer has gone: what is there now is final, so a save not yet
    // done is converted without waiting. True when it is to be converted.
    bool Final(const SaveLook& look);

private:
    std::optional<platform::FileStamp> m_done;
    std::optional<platform::FileStamp> m_seen; // the stamp of the last look
    Clock::time_point m_seenSince{};           // when the file last took that stamp
};
