/*
 * Checks path splitting on text alone, then the running program's own path against the real file
 * system. One table gives the folder, file name and base name helpers the same input, and two
 * short tests join their results back into paths.
 */
#include "engine/path_helpers.h"

#include "platform/drives.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct Row {
    const char* path;
    const char* folder;
    const char* fileName;
    const char* baseName;
};

class PathHelpersTest : public testing::TestWithParam<Row> {};

TEST_P(PathHelpersTest, Splits)
{
    const Row& row = GetParam();
    EXPECT_EQ(FolderOf(row.path), row.folder) << row.path;
    EXPECT_EQ(FileNameOf(row.path), row.fileName) << row.path;
    EXPECT_EQ(BaseNameOf(row.path), row.baseName) << row.path;
}

// A backslash at the very end is no split point: "C:\dir\sub\" yields the file name "sub\", and
// "C:\" splits into "C:" and "\". A forward slash is an ordinary character. The file name ends at
// a second dot, so plane.xaf.BMP gives plane.xaf, while the base name ends at the first.
INSTANTIATE_TEST_SUITE_P(Table, PathHelpersTest, testing::Values(
    Row{"C:\\Games\\Sim\\plane.xaf", "C:\\Games\\Sim\\", "plane.xaf", "plane"},
    Row{"C:\\Tex\\plane.xaf.BMP", "C:\\Tex\\", "plane.xaf", "plane"},
    Row{"D:\\Bmp\\plane.BMP", "D:\\Bmp\\", "plane.BMP", "plane"},
    Row{"C:\\dir\\a.b.c", "C:\\dir\\", "a.b", "a"},
    Row{"plane.xaf", "", "plane.xaf", "plane"},
    Row{"C:plane.xaf", "C:", "plane.xaf", "plane"},
    Row{"C:\\dir.x\\file", "C:\\dir.x\\", "file", "file"},
    Row{"C:\\dir.x\\", "C:\\", "dir.x\\", "dir"},
    Row{"C:\\dir\\sub\\", "C:\\dir\\", "sub\\", "sub\\"},
    Row{"plane.", "", "plane", "plane"},
    Row{".xaf", "", ".xaf", ""},
    Row{"noext", "", "noext", "noext"},
    Row{"C:\\", "C:", "\\", "\\"},
    Row{"", "", "", ""},
    // Edge cases around the table.
    Row{"C:\\Program Files\\Tools\\conv.exe", "C:\\Program Files\\Tools\\", "conv.exe", "conv"},
    Row{"\\\\server\\share\\plane.xaf", "\\\\server\\share\\", "plane.xaf", "plane"},
    Row{"C:\\\\plane.xaf", "C:\\\\", "plane.xaf", "plane"},
    Row{"C:\\a/b\\c/d.xaf", "C:\\a/b\\", "c/d.xaf", "c/d"},
    Row{"c", "", "c", "c"},
    Row{"C:\\TEX\\Plane.XAF", "C:\\TEX\\", "Plane.XAF", "Plane"}));

TEST(PathHelpers, PaletteSitsBesideTheProgramByConcatenation)
{
    // The folder keeps its final backslash, so a file name can be appended as it is.
    EXPECT_EQ(FolderOf("C:\\Program Files\\Tools\\conv.exe") + "pal.bin", "C:\\Program Files\\Tools\\pal.bin");
}

TEST(PathHelpers, BaseNameIsStableAndDefaultNamesRoundTrip)
{
    EXPECT_EQ(BaseNameOf(BaseNameOf("C:\\x\\plane.xaf")), "plane");
    // The default bitmap name adds .BMP to the texture's name, and FileNameOf drops it again.
    EXPECT_EQ(FileNameOf("D:\\Bmp\\" + FileNameOf("C:\\Tex\\plane.xaf") + ".BMP"), "plane.xaf");
}

TEST(ExePath, NamesThisTestProgramInFull)
{
    const std::string path = ExePath();
    // substr throws when it starts past the end, so an empty path has to stop the test here.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.substr(1, 2), ":\\");
    // FileNameOf stops at a second dot; the program's name has at most one.
    EXPECT_EQ(FileNameOf(path), QUILLMARSH_TEST_PROGRAM);
    const std::optional<std::string> native = platform::Drives().ToNative(path);
    ASSERT_TRUE(native.has_value());
    // Compares the files and not the spelling of their paths, so a link or another route to the
    // same file does not matter.
    EXPECT_TRUE(std::filesystem::equivalent(*native, std::filesystem::absolute(QUILLMARSH_TEST_PROGRAM_PATH)));
}

} // namespace
