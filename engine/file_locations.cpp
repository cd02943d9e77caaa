/*
 * Picks the settings and palette paths: FindFileLocations probes the file system, and
 * ChooseFileLocations decides from the results without touching it.
 */
#include "engine/file_locations.h"

#include "engine/formats.h"
#include "platform/files.h"
#include "platform/user_folders.h"

FileLocations ChooseFileLocations(const std::string& appFolder, bool appFolderWritable, const std::string& userFolder,
    bool userPaletteExists)
{
    if (appFolderWritable || userFolder.empty())
        return {appFolder + kSettingsFileName, appFolder + kPaletteFileName};
    return {userFolder + kSettingsFileName, (userPaletteExists ? userFolder : appFolder) + kPaletteFileName};
}

FileLocations FindFileLocations(const std::string& appFolder)
{
    const std::string userFolder = platform::UserConfigFolder(kConfigFolderName);
    // Without the empty test, a missing user folder would make this look for a bare "pal.bin".
    return ChooseFileLocations(appFolder, platform::FolderIsWritable(appFolder), userFolder,
        !userFolder.empty() && platform::FileExists(userFolder + kPaletteFileName));
}
