// Drive tables on whatever system runs the tests: roots are real native folders.

#include "platform/drives.h"
#include "platform/path_elements.h"

#include <filesystem>
#include <gtest/gtest.h>

using platform::DriveTable;

namespace {

namespace fs = std::filesystem;

// C: and a D: inside it, as a removable medium mounted below the root would be.
struct Nested {
    // The initialisers run in this order, each using the one before. Nothing here creates the
    // folders; the tests only compare paths.
    fs::path c = fs::temp_directory_path() / "quillmarsh-drives";
    fs::path d = c / "media" / "USB";
    DriveTable table{{{'C', c.string()}, {'D', d.string()}}};
};

TEST(DriveTable, MapsIntoTheRootsFolder)
{
    const Nested nested;
    struct Row {
        const char* program;
        fs::path native;
    };
    // The drive letter's case, doubled separators and forward slashes make no difference. Surplus
    // ".." parts stop at the drive's own root: D:\a\..\..\..\b ends at b in D:'s folder and does
    // not climb into C:'s, which lies around it.
    for (const Row& row : {Row{"C:\\tex\\plane.xaf", nested.c / "tex" / "plane.xaf"},
             Row{"c:\\\\tex\\\\\\plane.xaf", nested.c / "tex" / "plane.xaf"},
             Row{"C:\\tex/sub\\", nested.c / "tex" / "sub"},
             Row{"D:\\a\\..\\..\\..\\b", nested.d / "b"},
             Row{"D:\\.\\x", nested.d / "x"},
             Row{"D:x", nested.d / "x"}}) {
        const std::optional<std::string> native = nested.table.ToNative(row.program);
        ASSERT_TRUE(native.has_value()) << row.program;
        EXPECT_EQ(fs::path(*native), row.native) << row.program;
    }
    // A letter outside the table, a network share, a path without a drive and an empty path have
    // no native counterpart.
    for (const char* unknown : {"E:\\x", "\\\\server\\share\\x", "relative\\x", ""})
        EXPECT_FALSE(nested.table.ToNative(unknown).has_value()) << unknown;
}

TEST(AppendNormalised, PlainNamesAsTheyStandTheRestTidiedNeverAboveWhatWasThere)
{
    struct Row {
        const char* out;
        const char* path;
        char separator;
        const char* expected;
    };
    // What `out` holds at the start is a floor that ".." cannot go below: with "/r", the first
    // ".." of \a\..\..\b removes a, the second finds nothing to remove, and b gives "/r/b". A
    // separator is added only where one is needed, so "/" does not become "//" and an empty `out`
    // gets none in front.
    for (const Row& row : {Row{"/", "\\dev\\shm\\a.xaf", '/', "/dev/shm/a.xaf"},
             Row{"/r", "\\a/b", '/', "/r/a/b"},
             Row{"", "a\\b", '/', "a/b"},
             Row{"C:", "\\x\\y", '\\', "C:\\x\\y"},
             Row{"/r", "\\a\\\\b\\", '/', "/r/a/b"},
             Row{"/r", "\\a\\.\\b", '/', "/r/a/b"},
             Row{"/r", "\\.\\x", '/', "/r/x"},
             Row{"/r", "\\", '/', "/r"},
             Row{"/r", "\\a\\..\\..\\b", '/', "/r/b"},
             Row{"/r", ".hidden\\x", '/', "/r/.hidden/x"},
             Row{"/r", "\\a\\.b", '/', "/r/a/.b"},
             Row{"/r", "", '/', "/r"}}) {
        std::string out = row.out;
        platform::AppendNormalised(out, row.path, row.separator);
        EXPECT_EQ(out, row.expected) << row.out << " + " << row.path;
    }
}

TEST(DriveTable, RoundTripsAndTheLongestRootWins)
{
    const Nested nested;
    // C:\media\USB2\x starts with the text of D:'s root but is not inside it, so a root must match
    // whole folder names.
    for (const char* path : {"C:\\a b\\c.d.xaf", "C:\\", "D:\\x", "D:\\", "C:\\media\\USB2\\x"}) {
        const std::optional<std::string> native = nested.table.ToNative(path);
        ASSERT_TRUE(native.has_value()) << path;
        EXPECT_EQ(nested.table.FromNative(*native), std::optional<std::string>(path));
    }
    // Both roots contain this path; D:'s is the longer and names it.
    EXPECT_EQ(nested.table.FromNative((nested.c / "media" / "USB" / "skins").string()), "D:\\skins");
    EXPECT_EQ(nested.table.FromNative((nested.c / "media").string()), "C:\\media");
    // The ".." has to be resolved before roots are compared, or D:'s would not be recognised.
    EXPECT_EQ(nested.table.FromNative((nested.c / "x" / ".." / "media" / "USB").string()), "D:\\");
    EXPECT_FALSE(nested.table.FromNative((nested.c.parent_path() / "elsewhere").string()).has_value());
    EXPECT_FALSE(nested.table.FromNative("relative").has_value());
}

TEST(CurrentFolders, RememberedPerDriveUntilTheTableChanges)
{
    const Nested nested;
    // The table and the current folders belong to the whole process, not to this object.
    platform::SetDrives(nested.table);
    EXPECT_EQ(platform::CurrentFolderOf('d'), "D:\\");
    platform::SetCurrentFolder("D:\\skins");
    platform::SetCurrentFolder("c:\\tmp");
    EXPECT_EQ(platform::CurrentFolderOf('D'), "D:\\skins");
    // The folder comes back spelled as it was set, lower-case drive letter included.
    EXPECT_EQ(platform::CurrentFolderOf('C'), "c:\\tmp");
    // Setting even an equal table forgets the folders.
    platform::SetDrives(nested.table);
    EXPECT_EQ(platform::CurrentFolderOf('D'), "D:\\");
    // Later tests in this process must not be left with drives in the nested folders.
    platform::SetDrives(DriveTable::Detect());
}

TEST(DriveTable, DetectedTableHoldsTheTemporaryFolder)
{
    const DriveTable table = DriveTable::Detect();
    const fs::path temp = fs::temp_directory_path() / "x";
    const std::optional<std::string> program = table.FromNative(temp.string());
    ASSERT_TRUE(program.has_value()) << temp;
    // A missing result becomes an empty path and fails the comparison; it does not throw.
    EXPECT_EQ(fs::path(table.ToNative(*program).value_or("")), temp);
    for (const platform::Drive& drive : table.drives())
        EXPECT_TRUE(drive.letter >= 'A' && drive.letter <= 'Z') << drive.letter;
}

} // namespace
