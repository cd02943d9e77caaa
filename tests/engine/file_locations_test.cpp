// Where the settings file and the palette are: beside the program in a folder
// that can be written, in the user's configuration folder otherwise.

#include "engine/file_locations.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct LocationCase {
    const char* name;
    bool appFolderWritable;
    const char* userFolder;
    bool userPaletteExists;
    const char* settingsFile;
    const char* paletteFile;
};

// The palette leaves the program folder in one row only, where that folder cannot be written and
// the user folder holds a palette. The settings file needs no such file to exist, so in the plain
// system install the two end up in different folders.
constexpr LocationCase kLocationCases[] = {
    {"portable folder", true, "Z:\\home\\u\\.config\\quillmarsh\\", false, "C:\\app\\plovrid.ini", "C:\\app\\pal.bin"},
    {"portable folder ignores a user palette", true, "Z:\\home\\u\\.config\\quillmarsh\\", true, "C:\\app\\plovrid.ini",
        "C:\\app\\pal.bin"},
    {"system install", false, "Z:\\home\\u\\.config\\quillmarsh\\", false, "Z:\\home\\u\\.config\\quillmarsh\\plovrid.ini",
        "C:\\app\\pal.bin"},
    {"system install with a user palette", false, "Z:\\home\\u\\.config\\quillmarsh\\", true,
        "Z:\\home\\u\\.config\\quillmarsh\\plovrid.ini", "Z:\\home\\u\\.config\\quillmarsh\\pal.bin"},
    {"no user folder (Windows)", false, "", false, "C:\\app\\plovrid.ini", "C:\\app\\pal.bin"},
};

TEST(ChooseFileLocations, FollowsTheRule)
{
    // ChooseFileLocations is handed the state of the folders as arguments, so none of the paths in
    // the table has to exist.
    for (const LocationCase& row : kLocationCases) {
        const FileLocations files =
            ChooseFileLocations("C:\\app\\", row.appFolderWritable, row.userFolder, row.userPaletteExists);
        EXPECT_EQ(files.settingsFile, row.settingsFile) << row.name;
        EXPECT_EQ(files.paletteFile, row.paletteFile) << row.name;
    }
}

#ifndef _WIN32
// The rule on a real file system: C:\app can be written, C:\gone cannot (it
// does not exist, which works also for root, who may write anywhere), and the
// configuration folder is C:\config\quillmarsh.
class FindFileLocationsTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.Native("app"));
        std::filesystem::create_directories(folder.Native("config/quillmarsh"));
        // The pointer from getenv may stop being valid once setenv changes the variable, so the
        // old value is copied before that call.
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        if (previous)
            savedConfigHome = previous;
        setenv("XDG_CONFIG_HOME", folder.Native("config").c_str(), 1);
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so later tests would see the change. A
        // variable that was unset is removed again, not set to an empty value, which would be a
        // different state.
        if (savedConfigHome)
            setenv("XDG_CONFIG_HOME", savedConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }

    TempFolder folder;
    std::optional<std::string> savedConfigHome;
};

TEST_F(FindFileLocationsTest, WritableProgramFolderKeepsEverything)
{
    // A palette in the configuration folder is the tempting wrong answer here; with the program
    // folder writable it has to be ignored.
    folder.Write("config/quillmarsh/pal.bin", std::vector<std::uint8_t>(1024));
    const FileLocations files = FindFileLocations("C:\\app\\");
    EXPECT_EQ(files.settingsFile, "C:\\app\\plovrid.ini");
    EXPECT_EQ(files.paletteFile, "C:\\app\\pal.bin");
}

TEST_F(FindFileLocationsTest, ReadOnlyProgramFolderUsesTheConfigurationFolder)
{
    FileLocations files = FindFileLocations("C:\\gone\\");
    EXPECT_EQ(files.settingsFile, "C:\\config\\quillmarsh\\plovrid.ini");
    EXPECT_EQ(files.paletteFile, "C:\\gone\\pal.bin");

    folder.Write("config/quillmarsh/pal.bin", std::vector<std::uint8_t>(1024));
    // The second call must notice the file written since the first, so the answer cannot be
    // remembered between calls.
    files = FindFileLocations("C:\\gone\\");
    EXPECT_EQ(files.paletteFile, "C:\\config\\quillmarsh\\pal.bin");
}
#endif

} // namespace
