// Files on POSIX in particular: pipes, symbolic links, permission bits and
// names that only a Linux file system can hold.

#include "platform/file_list.h"
#include "platform/files.h"
#include "platform/posix/files_posix.h"
#include "platform/posix/new_files.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::File;

namespace {

TEST(FileReading, APipeIsNoFileAndDoesNotHang)
{
    TempFolder folder;
    ASSERT_EQ(mkfifo(folder.Native("pipe.xaf").c_str(), 0600), 0);
    EXPECT_FALSE(File::OpenForReading("C:\\pipe.xaf").IsOpen());
}

// Replacing both ways: through a file with no name where the file system makes
// one, and through the hidden named file used everywhere else.
class FileReplacingBothWays : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { platform::AllowUnnamedFiles(GetParam()); }
    void TearDown() override { platform::AllowUnnamedFiles(true); }
    TempFolder folder;
};

INSTANTIATE_TEST_SUITE_P(, FileReplacingBothWays, testing::Bool(),
    [](const testing::TestParamInfo<bool>& info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(FileReplacingBothWays, KeepsTheReplacedFilesPermissionsOwnerAndGroup)
{
    folder.Write("shared.xaf", Bytes(1, 1));
    const std::string native = folder.Native("shared.xaf");
    chmod(native.c_str(), 0664);
    // Only root may give a file away; anyone else keeps only permissions.
    const bool root = geteuid() == 0;
    const uid_t owner = root ? 65534 : geteuid(); // nobody
    const gid_t group = root ? 65534 : getegid(); // nogroup
    ASSERT_EQ(chown(native.c_str(), owner, group), 0);

    File out = File::OpenForReplacing("C:\\shared.xaf");
    out.Write(Bytes(1, 2));
    ASSERT_TRUE(out.Close());
    struct stat info {};
    ASSERT_EQ(stat(native.c_str(), &info), 0);
    EXPECT_EQ(folder.Read("shared.xaf"), Bytes(1, 2));
    EXPECT_EQ(info.st_mode & 07777, 0664u);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    if (!root)
        GTEST_SKIP() << "keeping another user's ownership needs root";
}

TEST_P(FileReplacingBothWays, KeepsTheGroupInAFolderThatGivesNewFilesItsOwn)
{
    // New files in a set-group-ID folder take the folder's group, so a file
    // of the writer's own group must be given its group back.
    if (geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another group needs root";
    const gid_t otherGroup = getegid() == 65534 ? 0 : 65534;
    ASSERT_EQ(chown(folder.native().c_str(), static_cast<uid_t>(-1), otherGroup), 0);
    ASSERT_EQ(chmod(folder.native().c_str(), 02775), 0);
    folder.Write("own.BMP", Bytes(1, 1));
    ASSERT_EQ(chown(folder.Native("own.BMP").c_str(), geteuid(), getegid()), 0);
    folder.Write("folders.BMP", Bytes(1, 1));
    ASSERT_EQ(chown(folder.Native("folders.BMP").c_str(), geteuid(), otherGroup), 0);

    for (const auto& [name, group] : {std::pair<const char*, gid_t>{"own.BMP", getegid()}, {"folders.BMP", otherGroup}}) {
        SCOPED_TRACE(name);
        File out = File::OpenForReplacing(std::string("C:\\") + name);
        out.Write(Bytes(1, 2));
        ASSERT_TRUE(out.Close());
        struct stat info {};
        ASSERT_EQ(stat(folder.Native(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_gid, group);
        EXPECT_EQ(info.st_uid, geteuid());
    }
}

TEST_P(FileReplacingBothWays, ReplacesAFileThatTurnedUpWhileWriting)
{
    File out = File::OpenForReplacing("C:\\late.BMP");
    folder.Write("late.BMP", Bytes(5, 1));
    EXPECT_TRUE(out.Write(Bytes(3, 2)));
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(folder.Read("late.BMP"), Bytes(3, 2));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"late.BMP"});
}

TEST_P(FileReplacingBothWays, KeepingExistingFilesKeepsADanglingLinkOrALateFile)
{
    // What a look by stat() cannot see, and what turns up after it: the naming itself refuses both.
    std::filesystem::create_symlink("nowhere.BMP", folder.Native("dangling.BMP"));
    for (const char* name : {"dangling.BMP", "late.BMP"}) {
        SCOPED_TRACE(name);
        File out = File::OpenForReplacing(std::string("C:\\") + name);
        ASSERT_TRUE(out.Write(Bytes(3, 2)));
        if (name == std::string("late.BMP"))
            folder.Write(name, Bytes(5, 1));
        EXPECT_FALSE(out.Close(File::Existing::Keep));
        EXPECT_TRUE(out.NameTaken());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Native("dangling.BMP")));
    EXPECT_FALSE(std::filesystem::exists(folder.Native("nowhere.BMP")));
    EXPECT_EQ(folder.Read("late.BMP"), Bytes(5, 1));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dangling.BMP", "late.BMP"}));
}

TEST_P(FileReplacingBothWays, TakesEveryNameTheFileSystemTakes)
{
    // Names near the limit of 255 bytes, where a temporary name made longer
    // than its target's would not fit; the last two end in two-byte characters.
    std::vector<std::string> names;
    for (std::size_t length = 239; length <= NAME_MAX; ++length)
        names.push_back(std::string(length - 4, 'n') + ".BMP");
    std::string accented;
    while (accented.size() + 2 <= NAME_MAX)
        accented += "\xC3\xA9"; // e acute
    names.push_back(accented);
    names.push_back("x" + accented);

    for (const std::string& name : names) {
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(std::to_string(name.size()) + (replacing ? " bytes, over an old file" : " bytes, new"));
            if (replacing)
                folder.Write(name, Bytes(5, 1));
            File out = File::OpenForReplacing("C:\\" + name);
            ASSERT_TRUE(out.IsOpen());
            for (const std::string& present : folder.Names()) {
                // A named temporary file: a dot, the target's name cut short
                // before a whole character, our mark, the process id and a number.
                EXPECT_LE(present.size(), std::size_t{NAME_MAX});
                if (present == name)
                    continue;
                const std::size_t pid = present.rfind(".quillmarsh-temp-" + std::to_string(getpid()) + "-");
                ASSERT_NE(pid, std::string::npos) << present;
                const std::string kept = present.substr(1, pid - 1);
                EXPECT_TRUE(name.starts_with(kept));
                EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80) << "cut inside a character";
            }
            EXPECT_TRUE(out.Write(Bytes(3, 2)));
            EXPECT_TRUE(out.Close());
            EXPECT_EQ(folder.Read(name), Bytes(3, 2));
            EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
            std::filesystem::remove(folder.Native(name));
        }
    }
}

TEST(FileReplacing, ANewFileIsNamedOnlyWhenClosedWhereUnnamedFilesExist)
{
    TempFolder folder;
    const int probe = open(folder.native().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        GTEST_SKIP() << "this file system makes no unnamed files";
    close(probe);
    folder.Write("old.BMP", Bytes(3, 1));

    File replacing = File::OpenForReplacing("C:\\old.BMP");
    File fresh = File::OpenForReplacing("C:\\new.BMP");
    EXPECT_TRUE(replacing.Write(Bytes(4, 2)));
    EXPECT_TRUE(fresh.Write(Bytes(4, 3)));
    // A replacement is a hidden file meanwhile, which a kill would leave for the next run to remove.
    const std::vector<std::string> meanwhile = folder.Names();
    ASSERT_EQ(meanwhile.size(), 2u);
    EXPECT_TRUE(meanwhile[0].starts_with(".old.BMP.")) << meanwhile[0];
    EXPECT_EQ(meanwhile[1], "old.BMP") << "nothing of the new file";
    EXPECT_TRUE(replacing.Close());
    EXPECT_TRUE(fresh.Close());
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"new.BMP", "old.BMP"}));
    EXPECT_EQ(folder.Read("old.BMP"), Bytes(4, 2));
    EXPECT_EQ(folder.Read("new.BMP"), Bytes(4, 3));
}

TEST(FileReplacing, TheFirstWriteIntoAFolderRemovesOnlyOurFilesThatNobodyHolds)
{
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    const std::string ours = ".quillmarsh-temp-" + dead + "-";
    // A user's names, older versions' temporary names (of a process that has
    // ended, or looks so from another PID namespace), and one of ours whose
    // writer still holds it: a live writer elsewhere, whatever its process id.
    const std::vector<std::string> kept{".notes." + dead + "-1.tmp", ".a.BMP." + dead + "-0.tmp", ".notes.tmp",
        "a.BMP", "b.BMP" + ours + "1", ".x" + ours + "y", ".held.BMP" + ours + "2"};

    // Whether the first write makes a file or replaces one, or finds another
    // writer at work in the folder, whose files these might be.
    for (const char* written : {"new.BMP", "a.BMP", "busy.BMP"}) {
        SCOPED_TRACE(written);
        const bool busy = written == std::string_view("busy.BMP");
        TempFolder folder;
        struct statfs system {};
        ASSERT_EQ(statfs(folder.native().c_str(), &system), 0);
        if (system.f_type != 0x01021994 && system.f_type != 0xEF53 && system.f_type != 0x58465342
            && system.f_type != 0x9123683E)
            GTEST_SKIP() << "the temporary folder is not on a local file system this test knows";
        for (const std::string& name : kept)
            folder.Write(name, Bytes(1, 1));
        folder.Write(".a.BMP" + ours + "0", Bytes(1, 1));
        folder.Write(".b.BMP" + ours + "12", {});
        const int held = open(folder.Native(".held.BMP" + ours + "2").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(held, LOCK_EX), 0);
        const int otherWriter = open(folder.native().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(flock(otherWriter, busy ? LOCK_SH : LOCK_UN), 0);

        File out = File::OpenForReplacing(std::string("C:\\") + written);
        out.Write(Bytes(1, 2));
        ASSERT_TRUE(out.Close());
        close(held);
        close(otherWriter);
        std::vector<std::string> expected = kept;
        expected.push_back(written);
        if (busy)
            expected.insert(expected.end(), {".a.BMP" + ours + "0", ".b.BMP" + ours + "12"});
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(folder.Names(), expected) << "only our files that nobody held are gone, and only while no writer is about";
    }
}

TEST(FileReplacing, AWriterHoldsItsFolderOrElseItsFile)
{
    // What a clean-up in another process, or another PID namespace, finds of
    // a live writer: the folder held, or past so many folders, the file.
    // Each folder stays, and stays held, until the end; the newest is C:.
    std::vector<std::unique_ptr<TempFolder>> folders;
    for (std::size_t count = 0; count < platform::posix::kMostFoldersHeld + 2; ++count) {
        const TempFolder& folder = *folders.emplace_back(std::make_unique<TempFolder>());
        folder.Write("old.BMP", Bytes(5, 1));
        File out = File::OpenForReplacing("C:\\old.BMP");
        ASSERT_TRUE(out.Write(Bytes(3, 2)));
        std::vector<std::string> names = folder.Names();
        ASSERT_EQ(names.size(), 2u);
        const int whole = open(folder.native().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(whole, 0) << folder.native();
        const int file = open(folder.Native(names[0]).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(file, 0) << names[0];
        const bool folderHeld = flock(whole, LOCK_EX | LOCK_NB) != 0;
        const bool fileHeld = flock(file, LOCK_EX | LOCK_NB) != 0;
        close(whole);
        close(file);
        EXPECT_TRUE(folderHeld || fileHeld) << "nobody holds " << names[0];
        EXPECT_TRUE(out.Close());
        EXPECT_EQ(folder.Read("old.BMP"), Bytes(3, 2));
        if (count > platform::posix::kMostFoldersHeld) {
            EXPECT_TRUE(fileHeld) << "with every folder this process may hold held, the file";
        }
    }
}

TEST(FileReplacing, AForkedChildNamesItsFilesAsItself)
{
    // Temporary names carry the process id, by which a later run tells a
    // killed writer's leftovers from a live one's files.
    TempFolder folder;
    platform::AllowUnnamedFiles(false);
    File parents = File::OpenForReplacing("C:\\parent.BMP"); // the id is known before the fork
    const pid_t child = fork();
    if (child == 0) {
        File out = File::OpenForReplacing("C:\\child.BMP");
        const std::string mine = ".child.BMP.quillmarsh-temp-" + std::to_string(getpid()) + "-";
        const std::vector<std::string> names = folder.Names();
        _exit(std::any_of(names.begin(), names.end(), [&](const std::string& name) { return name.starts_with(mine); }) ? 0 : 1);
    }
    platform::AllowUnnamedFiles(true);
    ASSERT_GT(child, 0);
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's temporary file has the parent's id";
}

// A write that expects its name free: written nameless, named only where the
// name is free; a taken name leaves the old file as it was until PutOver has
// refused the target or given the contents its owner and mode.
TEST(FileReplacing, AnUnlookedWriteNamesOnlyAFreeNameAndPutsOverWhatOpenForReplacingWould)
{
    TempFolder probe;
    const int unnamed = open(probe.native().c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (unnamed < 0)
        GTEST_SKIP() << "this file system makes no unnamed files";
    close(unnamed);

    struct Case {
        const char* what;
        mode_t oldMode; // 0: no old file
        bool putOver;   // PutOver accepts the target
    };
    for (const Case& c : {Case{"free", 0, true}, Case{"taken", 0640, true}, Case{"read-only", 0444, false}}) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        if (c.oldMode) {
            folder.Write("t.xaf", Bytes(2, 1));
            ASSERT_EQ(chmod(folder.Native("t.xaf").c_str(), c.oldMode), 0);
        }
        File out = File::OpenUnlooked("C:\\t.xaf");
        ASSERT_TRUE(out.IsOpen());
        ASSERT_TRUE(out.Write(Bytes(3, 2)));
        EXPECT_EQ(folder.Names().size(), c.oldMode ? 1u : 0u) << "nothing named while written";
        if (!c.oldMode) {
            EXPECT_TRUE(out.NameIfFree());
            EXPECT_FALSE(out.IsOpen());
            EXPECT_EQ(folder.Read("t.xaf"), Bytes(3, 2));
            continue;
        }
        EXPECT_FALSE(out.NameIfFree());
        EXPECT_TRUE(out.NameTaken());
        ASSERT_TRUE(out.IsOpen()) << "the contents are kept";
        EXPECT_EQ(folder.Read("t.xaf"), Bytes(2, 1));
        ASSERT_EQ(out.PutOver(platform::PathState::Of("C:\\t.xaf")), c.putOver);
        if (c.putOver)
            EXPECT_TRUE(out.Close());
        else
            EXPECT_FALSE(out.IsOpen()) << "a refused target drops the contents";
        EXPECT_EQ(folder.Names(), std::vector<std::string>{"t.xaf"});
        EXPECT_EQ(folder.Read("t.xaf"), c.putOver ? Bytes(3, 2) : Bytes(2, 1));
        struct stat info {};
        ASSERT_EQ(stat(folder.Native("t.xaf").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.oldMode);
    }
}

TEST(FileReplacing, AnyWriteBitMakesAFileWritable)
{
    TempFolder folder;
    folder.Write("group.xaf", Bytes(1, 1));
    chmod(folder.Native("group.xaf").c_str(), 0464);
    File out = File::OpenForReplacing("C:\\group.xaf");
    EXPECT_TRUE(out.IsOpen());
}

TEST(FileList, FollowsLinksAndLeavesOutBackslashNames)
{
    TempFolder folder;
    for (const char* name : {"b.xaf", "back\\slash.xaf"})
        folder.Write(name, Bytes(1, 0));
    std::filesystem::create_directory(folder.Native("dir"));
    std::filesystem::create_symlink(folder.Native("b.xaf"), folder.Native("link.xaf"));
    std::filesystem::create_directory_symlink(folder.Native("dir"), folder.Native("dirlink"));

    EXPECT_EQ(platform::ListFiles("C:\\", "*.*af"), (std::vector<std::string>{"b.xaf", "link.xaf"}));
    EXPECT_EQ(platform::ListFolders("C:\\"), (std::vector<std::string>{"dir", "dirlink"}));
}

} // namespace
