// Drive letters on Windows: the machine's own drives, paths passing through.

#include "platform/drives.h"
#include "platform/file_list.h"
#include "platform/files.h"

#include <bit>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <windows.h>

// windows.h maps DeleteFile to DeleteFileA, which would hide platform::DeleteFile.
#undef DeleteFile

using platform::DriveTable;

namespace {

// Roots as Detect() makes them, plus a scratch folder behind S: with a
// trailing backslash, as a test might give it.
DriveTable SampleTable()
{
    // The letter d is given in lower case, yet the rows expect D:. S: lies inside C:, so a path in
    // the scratch folder has two possible names.
    return DriveTable({{'C', "C:\\"}, {'d', "D:\\"}, {'S', "C:\\Users\\Me\\Temp\\qm-test\\"}});
}

struct Mapping {
    // nullptr in the FromNative rows: no drive letter can name the native path.
    const char* program;
    const char* native; // nullptr: cannot be mapped
};

class ToNativeTest : public testing::TestWithParam<Mapping> {};

TEST_P(ToNativeTest, Maps)
{
    const std::optional<std::string> native = SampleTable().ToNative(GetParam().program);
    if (GetParam().native)
        EXPECT_EQ(native, std::optional<std::string>(GetParam().native));
    else
        EXPECT_FALSE(native.has_value());
}

// In "D:\a\..\..\b" the first ".." takes back a and the second stops at the root, which leaves
// D:\b. On S: it stops at the scratch folder in the same way, so a path cannot climb out of its
// drive. "C:tex" counts from the root, not from a current folder. A closing backslash is dropped
// unless it belongs to a real drive's root, as in "C:\".
INSTANTIATE_TEST_SUITE_P(Rows, ToNativeTest, testing::Values(
    Mapping{"C:\\Games\\Sim\\plane.xaf", "C:\\Games\\Sim\\plane.xaf"},
    Mapping{"C:\\\\plane.xaf", "C:\\plane.xaf"},
    Mapping{"c:\\Tex\\\\\\a.xaf", "C:\\Tex\\a.xaf"},
    Mapping{"C:\\Tex\\", "C:\\Tex"},
    Mapping{"C:\\", "C:\\"},
    Mapping{"C:", "C:\\"},
    Mapping{"C:tex", "C:\\tex"},
    Mapping{"D:\\a/b", "D:\\a\\b"},
    Mapping{"D:\\a\\..\\..\\b", "D:\\b"},
    Mapping{"S:\\x.xaf", "C:\\Users\\Me\\Temp\\qm-test\\x.xaf"},
    Mapping{"S:\\", "C:\\Users\\Me\\Temp\\qm-test"},
    Mapping{"S:\\..\\..\\x", "C:\\Users\\Me\\Temp\\qm-test\\x"},
    Mapping{"E:\\x", nullptr},
    Mapping{"\\\\server\\share\\x", nullptr},
    Mapping{"relative\\x", nullptr},
    Mapping{"", nullptr}));

class FromNativeTest : public testing::TestWithParam<Mapping> {};

TEST_P(FromNativeTest, Maps)
{
    const std::optional<std::string> program = SampleTable().FromNative(GetParam().native);
    if (GetParam().program)
        EXPECT_EQ(program, std::optional<std::string>(GetParam().program));
    else
        EXPECT_FALSE(program.has_value());
}

// The "\\?\" prefix is taken off before a drive letter, while network paths and paths without a
// root have no name. A root matches only up to a separator: qm-test2 begins with the text of the
// S: root but is another folder, so it stays on C:.
INSTANTIATE_TEST_SUITE_P(Rows, FromNativeTest, testing::Values(
    Mapping{"C:\\Games\\plane.xaf", "C:\\Games\\plane.xaf"},
    Mapping{"C:\\", "C:\\"},
    Mapping{"C:\\", "c:"},
    Mapping{"C:\\Games\\plane.xaf", "c:/Games//plane.xaf"},
    Mapping{"D:\\b", "D:\\a\\..\\b"},
    Mapping{"C:\\long\\x", "\\\\?\\C:\\long\\x"},
    // The longest root wins, matched without regard to case.
    Mapping{"S:\\x.xaf", "C:\\Users\\Me\\Temp\\qm-test\\x.xaf"},
    Mapping{"S:\\", "c:\\users\\me\\temp\\QM-TEST"},
    Mapping{"C:\\Users\\Me\\Temp\\qm-test2", "C:\\Users\\Me\\Temp\\qm-test2"},
    Mapping{nullptr, "E:\\x"},
    Mapping{nullptr, "\\\\server\\share\\x"},
    Mapping{nullptr, "\\\\?\\UNC\\server\\share\\x"},
    Mapping{nullptr, "C:relative"},
    Mapping{nullptr, "relative\\x"}));

TEST(DriveTable, DetectsTheMachinesDrivesEachItsOwnRoot)
{
    const DriveTable table = DriveTable::Detect();
    const DWORD inUse = GetLogicalDrives();
    // GetLogicalDrives sets one bit for each drive, bit 0 for A:, so the number of set bits is the
    // number of drives. C: is bit 2, the value 4.
    ASSERT_EQ(table.drives().size(), static_cast<std::size_t>(std::popcount(inUse)));
    for (const platform::Drive& drive : table.drives()) {
        EXPECT_TRUE(inUse & (DWORD{1} << (drive.letter - 'A'))) << drive.letter;
        EXPECT_EQ(drive.root, (std::string{drive.letter, ':', '\\'}));
    }
    char windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 0u);
    // The Windows folder's path begins with the letter of the system drive, which need not be C:.
    const platform::Drive* system = table.Find(windows[0]);
    ASSERT_NE(system, nullptr) << "the system drive";
    EXPECT_EQ(system->kind, platform::DriveKind::Fixed);
}

// With the machine's own drives, a path with a doubled separator after the
// root ("C:\\plane.xaf", as FolderOf a root folder gives) names the file at the root.
TEST(DriveTable, DoubledBackslashAfterARealDriveRoot)
{
    namespace fs = std::filesystem;
    // The platform calls below look paths up in the shared table, so it must hold the real drives
    // and not what another test left there.
    platform::SetDrives(DriveTable::Detect());
    const std::string root = fs::temp_directory_path().root_path().string();
    // The file lies in the root of a real drive, not in a scratch folder; the process id keeps its
    // name apart from that of another run.
    const std::string name = "quillmarsh-root-" + std::to_string(GetCurrentProcessId()) + ".xaf";
    const fs::path native = fs::path(root) / name;
    {
        // The inner block closes the stream, which writes out its buffer and releases the file
        // before it is opened again below.
        std::ofstream out(native, std::ios::binary);
        out << "root";
        if (!out)
            GTEST_SKIP() << "the root of " << root << " is not writable here";
    }
    // The first two characters of the root are the letter and the colon. For "C:\" this gives
    // "C:", then two backslashes, then the name.
    const std::string doubled = root.substr(0, 2) + "\\\\" + name;

    EXPECT_EQ(platform::Drives().ToNative(doubled), native.string());
    EXPECT_TRUE(platform::FileExists(doubled));
    platform::File file = platform::File::OpenForReading(doubled);
    // Larger than the file's four bytes: the read must still succeed and report 4, and only that
    // many bytes are compared.
    std::vector<std::uint8_t> bytes(8, 0);
    std::size_t obtained = 0;
    EXPECT_TRUE(file.Read(bytes, &obtained));
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(obtained)), "root");
    EXPECT_TRUE(file.Close());
    // The name holds no wildcard, so used as the pattern it matches just this file, however much
    // else the root contains.
    const std::optional<std::vector<std::string>> listed = platform::ListFiles(root.substr(0, 2) + "\\\\", name);
    EXPECT_EQ(listed, std::optional<std::vector<std::string>>(std::vector<std::string>{name}));

    // Goes through the doubled path once more, for writing; the result is read back through the
    // plain native path to show that both name the same file.
    platform::File replaced = platform::File::OpenForReplacing(doubled);
    ASSERT_TRUE(replaced.IsOpen());
    EXPECT_TRUE(replaced.Write(std::vector<std::uint8_t>{'n', 'e', 'w'}));
    EXPECT_TRUE(replaced.Close());
    std::ifstream in(native, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
    // Closed before the delete, which Windows may refuse while the stream still has the file open.
    in.close();
    EXPECT_TRUE(platform::DeleteFile(doubled));
    EXPECT_FALSE(fs::exists(native));
}

} // namespace
