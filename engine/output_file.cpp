#include "engine/output_file.h"

#include "engine/output_name.h"

namespace {

// Whether a complete output is offered to the host before it replaces `path`,
// which `firstLook` saw before the conversion.
bool AskHostBeforeReplacing(const ConversionHost& host, const platform::PathState& firstLook, const std::string& path)
{
    switch (host.BeforeReplacingSees()) {
    case ConversionHost::ReplaceHook::Never:
        return false;
    case ConversionHost::ReplaceHook::FirstLook:
        return firstLook.IsPlainFile();
    case ConversionHost::ReplaceHook::LookAgain:
        break;
    }
    return platform::FileExists(path);
}

} // namespace

bool SaveConversionOutput(ConversionHost& host, std::string_view sourcePath, const std::string& folder,
    const OutputKind& kind, std::span<const std::uint8_t> bytes, const platform::File* openSource, OutputNames* names)
{
    const std::optional<std::string> path = ChooseOutputName(host, sourcePath, folder, kind.dialogFilter, kind.defaultSuffix);
    if (!path)
        return false;

    auto notWritten = [&](platform::File& out, bool opened) {
        const std::string reason = out.FailureReason();
        out.Abandon();
        host.ShowExplainedError(kind.writingText, {*path,
            opened || reason.empty() ? "Writing the new file failed. Any older file of this name is untouched."
                : "The new file cannot be created here: check that the folder exists and may be written to, and that "
                  "no read-only file or folder has this name. Any older file of this name is untouched.",
            reason});
        return false;
    };
    auto notPutInPlace = [&](const platform::File& out, const std::string& oldFileMovedTo) {
        // The conversion itself succeeded, so the picture is still worth showing.
        host.ShowExplainedError(kind.closingText, {*path,
            oldFileMovedTo.empty()
                ? "The finished file could not be put in place. Any older file of this name is untouched."
                : "The finished file could not be put in place, and the older file of this name had already been "
                  "moved to " + oldFileMovedTo + ": get it back from there.",
            out.FailureReason()});
        return true;
    };

    // The name is expected free: the output is written first, and the name
    // looked at only if it turns out taken, with the contents kept meanwhile.
    platform::File out;
    if (names && names->lastWasFree && names->unlookedWorks) {
        out = platform::File::OpenUnlooked(*path);
        names->unlookedWorks = out.IsOpen();
        if (out.IsOpen()) {
            if (!out.Write(bytes))
                return notWritten(out, true);
            if (out.NameIfFree()) {
                host.FileWritten(*path);
                return true;
            }
            if (!out.NameTaken())
                return notPutInPlace(out, {});
        }
    }

    // One look at the target serves the checks and the open.
    const platform::PathState target = platform::PathState::Of(*path);
    if (names)
        names->lastWasFree = target.IsFree();
    if (target.IsPlainFile() && host.SkipExisting(*path)) {
        out.Abandon();
        return true;
    }
    if (openSource && openSource->IsFile(target)) {
        out.Abandon();
        host.ShowExplainedError(kind.writingText,
            {*path, "This is the file being converted: " + std::string(kind.ownSourceText), ""});
        return false;
    }
    if (out.IsOpen()) {
        if (!out.PutOver(target))
            return notWritten(out, false);
    } else {
        out = platform::File::OpenForReplacing(target);
        if (!out.IsOpen() || !out.Write(bytes))
            return notWritten(out, out.IsOpen());
    }
    // Only now, with the new contents complete, may the old file be moved away.
    const bool keep = host.KeepsExistingFiles();
    ReplaceDecision decision;
    if (!keep && AskHostBeforeReplacing(host, target, *path)) {
        decision = host.BeforeReplacing(*path);
        if (decision.action == ReplaceDecision::Action::Skip) {
            out.Abandon();
            return true;
        }
    }
    if (!out.Close(keep ? platform::File::Existing::Keep : platform::File::Existing::Replace)) {
        if (out.NameTaken()) {
            host.SkipExisting(*path);
            return true;
        }
        return notPutInPlace(out, decision.oldFileMovedTo);
    }
    host.FileWritten(*path);
    return true;
}
