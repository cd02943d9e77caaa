/*
 * Sends each dropped path to the folder, the files or the refusals. A path is first translated to
 * program form, then tested as a folder, then as a plain file the pane takes. Files taken by the
 * texture pane are also examined to see whether they convert better by colour.
 */
#include "main_window/dropped_files.h"

#include "engine/explain.h"
#include "platform/drives.h"
#include "platform/file_list.h"
#include "platform/files.h"
#include "platform/wildcard.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A file that begins as a BMP or a PNG does, whatever its name.
bool BeginsAsPicture(const std::string& path)
{
    platform::File file = platform::File::OpenForReading(path);
    std::array<std::uint8_t, kPngSignature.size()> head{};
    std::size_t obtained = 0;
    if (!file.Read(head, &obtained))
        return false;
    // Two bytes settle a BMP, but a PNG needs all eight, so a shorter file fails on obtained
    // before head is compared.
    return (obtained >= 2 && head[0] == 'B' && head[1] == 'M') || (obtained == head.size() && head == kPngSignature);
}

bool IsPicture(const std::string& path, const std::string& name)
{
    // The names are tried first, so the file is opened only when neither pattern matches.
    return platform::MatchesWildcard(name, "*.bmp") || platform::MatchesWildcard(name, "*.png")
        || BeginsAsPicture(path);
}

} // namespace

DroppedFiles SortDrop(const std::vector<std::string>& nativePaths, DropPane pane, const std::string& texturePattern)
{
    DroppedFiles dropped;
    for (const std::string& native : nativePaths) {
        const std::optional<std::string> path = platform::Drives().FromNative(native);
        if (!path) {
            dropped.refused.push_back(native);
            continue;
        }
        if (platform::FolderExists(*path)) {
            // The count is of the whole drop, so two folders dropped together are both refused.
            if (nativePaths.size() == 1)
                dropped.folder = *path;
            else
                dropped.refused.push_back(*path);
            continue;
        }
        // Plain files only: a named pipe would hold the window reading it.
        const SourceFile file = FilesAt({*path}).front();
        // The existence test stays first: && then keeps IsPicture from opening a path that fails
        // it.
        const bool taken = platform::FileExists(*path)
            && (pane == DropPane::Bitmaps ? platform::MatchesWildcard(file.name, texturePattern)
                                          : IsPicture(*path, file.name));
        if (!taken) {
            dropped.refused.push_back(*path);
            continue;
        }
        dropped.files.push_back(file);
        if (pane == DropPane::Textures && ExplainFile(*path, FileRole::Bitmap).BetterByColour())
            dropped.byColour.insert(*path);
    }
    return dropped;
}
