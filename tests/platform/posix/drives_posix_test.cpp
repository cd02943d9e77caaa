// The Linux drive letters: Z: for the root, D: upward for removable media.

#include "platform/drives.h"

#include <gtest/gtest.h>

using platform::DriveTable;

namespace {

DriveTable SampleTable()
{
    // The rows below expect the small e to answer as E:, and the slash after CARD not to be
    // doubled where a path is joined on.
    return DriveTable({{'D', "/media/me/USB"}, {'e', "/run/media/me/CARD/"}, {'Z', "/"}});
}

struct Mapping {
    const char* program;
    const char* native; // nullptr: cannot be mapped
};

class ToNativeTest : public testing::TestWithParam<Mapping> {};

TEST_P(ToNativeTest, Maps)
{
    const auto native = SampleTable().ToNative(GetParam().program);
    if (GetParam().native)
        EXPECT_EQ(native, std::optional<std::string>(GetParam().native));
    else
        EXPECT_FALSE(native.has_value());
}

// In D:\a\..\..\b the first .. takes a away and the second finds nothing left to remove, so the
// path stays under the drive's root as /media/me/USB/b. Z:tmp, with no backslash after the colon,
// counts from the drive's root too.
INSTANTIATE_TEST_SUITE_P(Rows, ToNativeTest, testing::Values(
    Mapping{"Z:\\home\\me\\tex", "/home/me/tex"},
    Mapping{"z:\\home\\me\\tex\\", "/home/me/tex"},
    Mapping{"Z:\\", "/"},
    Mapping{"Z:", "/"},
    Mapping{"D:\\\\skins\\\\\\plane.xaf", "/media/me/USB/skins/plane.xaf"},
    Mapping{"D:\\a\\..\\..\\b", "/media/me/USB/b"},
    Mapping{"E:\\.\\x", "/run/media/me/CARD/x"},
    Mapping{"Z:tmp", "/tmp"},
    Mapping{"Z:\\tmp/sub", "/tmp/sub"},
    Mapping{"C:\\Windows", nullptr},
    Mapping{"\\\\server\\share\\x", nullptr},
    Mapping{"relative\\x", nullptr},
    Mapping{"", nullptr}));

class FromNativeTest : public testing::TestWithParam<Mapping> {};

TEST_P(FromNativeTest, Maps)
{
    const auto program = SampleTable().FromNative(GetParam().native);
    if (GetParam().program)
        EXPECT_EQ(program, std::optional<std::string>(GetParam().program));
    else
        EXPECT_FALSE(program.has_value());
}

// Roots match by whole elements: /media/me/USB/skins/plane.xaf goes to D: although Z: covers it
// too, while /media/me/USB2 only begins with the same letters and stays with Z:. A backslash
// inside a Linux name gives no mapping, since it would read as a separator in the program's path.
INSTANTIATE_TEST_SUITE_P(Rows, FromNativeTest, testing::Values(
    Mapping{"Z:\\home\\me\\tex", "/home/me/tex"},
    Mapping{"Z:\\", "/"},
    Mapping{"Z:\\home\\me", "//home//me/"},
    Mapping{"Z:\\home", "/home/me/.."},
    Mapping{"D:\\", "/media/me/USB"},
    Mapping{"D:\\skins\\plane.xaf", "/media/me/USB/skins/plane.xaf"},
    Mapping{"Z:\\media\\me\\USB2", "/media/me/USB2"},
    Mapping{"E:\\x", "/run/media/me/CARD/x"},
    Mapping{nullptr, "/home/me/back\\slash.xaf"},
    Mapping{nullptr, "relative/path"}));

TEST(DriveTable, RoundTripsThroughEveryDrive)
{
    const DriveTable table = SampleTable();
    for (const char* path : {"D:\\a b\\c.d.xaf", "E:\\x", "Z:\\usr\\share", "Z:\\"}) {
        const auto native = table.ToNative(path);
        ASSERT_TRUE(native) << path;
        EXPECT_EQ(table.FromNative(*native), std::optional<std::string>(path));
    }
}

TEST(DriveTable, DetectedTableHasTheRootAsZ)
{
    const DriveTable table = DriveTable::Detect();
    ASSERT_NE(table.Find('z'), nullptr);
    EXPECT_EQ(table.Find('Z')->root, "/");
    // The drives found depend on the machine, so just the range of letters is checked: D to Y, or
    // Z.
    for (const platform::Drive& drive : table.drives())
        EXPECT_TRUE(drive.letter == 'Z' || (drive.letter >= 'D' && drive.letter < 'Z')) << drive.letter;
}

} // namespace
