#pragma once

// Where the settings file and the palette are, one rule for the window and the
// converter alike. Paths are in the program's path form.
//
// A program folder that can be written (a portable folder, a build) keeps
// both beside the program. A system install, whose folder the user cannot
// write, keeps the settings file in the user's configuration folder, and a
// palette there is used in preference to the one beside the program. With no
// configuration folder (Windows) everything stays beside the program.

#include <string>

inline constexpr char kSettingsFileName[] = "plovrid.ini";
inline constexpr char kConfigFolderName[] = "quillmarsh";

struct FileLocations {
    std::string settingsFile;
    std::string paletteFile;
};

// The rule alone. `appFolder` and `userFolder` end in a backslash; `userFolder`
// is empty when there is none.
FileLocations ChooseFileLocations(const std::string& appFolder, bool appFolderWritable, const std::string& userFolder,
    bool userPaletteExists);

// The rule applied to this process and the file system as they are now.
FileLocations FindFileLocations(const std::string& appFolder);
