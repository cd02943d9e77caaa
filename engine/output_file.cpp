#include "engine/output_file.h"

#include "engine/output_name.h"

bool SaveConversionOutput(ConversionHost& host, std::string_view sourcePath, const std::string& folder,
    const OutputKind& kind, std::span<const std::uint8_t> bytes, const platform::File* openSource)
{
    const std::optional<std::string> path = ChooseOutputName(host, sourcePath, folder, kind.dialogFilter, kind.defaultSuffix);
    if (!path)
        return false;

    if (openSource && openSource->IsFile(*path)) {
        host.ShowCriticalError(kind.writingText);
        return false;
    }
    platform::File out = platform::File::OpenForReplacing(*path);
    if (!out.IsOpen() || !out.Write(bytes)) {
        out.Abandon();
        host.ShowCriticalError(kind.writingText);
        return false;
    }
    if (!out.Close()) {
        // The conversion itself succeeded, so the picture is still worth showing.
        host.ShowCriticalError(kind.closingText);
        return true;
    }
    host.FileWritten(*path);
    return true;
}
