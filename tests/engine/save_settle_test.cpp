/*
 * Checks how a file being saved is judged ready to convert. SaveComplete weighs a file's first
 * bytes against its length, SaveSettle turns a run of stamps and complete flags into an action,
 * and LookAtSave takes both stamp and flag from disk. A SaveSettle remembers what it has seen and
 * converted, so the order of Look and Final calls decides the answers. Its tests pass invented
 * stamps and times and so never wait; the LookAtSave test works on real files in a temporary
 * folder.
 */
#include "engine/save_settle.h"

#include "tests/engine/bitmap_builder.h"
#include "tests/engine/fake_host.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Action = SaveSettle::Action;
using std::chrono::milliseconds;

// 54 bytes of headers, 1024 of colour table and 65536 of pixels.
constexpr std::uint64_t kWhole = 66614;

// The first bytes of a bitmap whose file header gives `size`.
std::vector<std::uint8_t> HeaderSaying(std::uint32_t size)
{
    // The size is stored low byte first in bytes 2 to 5: 66614 is 0x10436, giving 36 04 01 00. The
    // last four bytes are the pixel offset, 54 + 4 * 256 = 1078.
    return {'B', 'M', std::uint8_t(size), std::uint8_t(size >> 8), std::uint8_t(size >> 16), std::uint8_t(size >> 24),
        0, 0, 0, 0, 54, 4, 0, 0};
}

// A file too short to hold the size field counts as incomplete, since it may still grow into a
// bitmap. Where no size can be had, from a zero field or another format, the file counts as
// complete, as there is nothing to wait for.
TEST(SaveComplete, ByTheSizeItsHeaderGives)
{
    const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    struct Row {
        const char* name;
        std::vector<std::uint8_t> start;
        // Given apart from `start`, so 14 header bytes can stand for a file of any length.
        std::uint64_t fileBytes;
        bool complete;
    } rows[] = {
        {"emptied for writing", {}, 0, false},
        {"one byte in", {'B'}, 1, false},
        {"size field cut", {'B', 'M', 0x36, 0x04}, 4, false},
        {"header written, pixels not yet", HeaderSaying(kWhole), 1078, false},
        {"one byte short", HeaderSaying(kWhole), kWhole - 1, false},
        {"whole", HeaderSaying(kWhole), kWhole, true},
        {"longer than its header says", HeaderSaying(kWhole), kWhole + 10, true},
        {"header gives no size", HeaderSaying(0), 1078, true},
        {"not a bitmap", png, 8, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SaveComplete(row.start, row.fileBytes), row.complete) << row.name;
}

// A look as the settle rule sees it: stamp (size, time) and whether complete.
struct Seen {
    // Must not decrease within a scene, as the looks go to one SaveSettle in turn.
    int at; // ms since the scene began
    std::optional<platform::FileStamp> stamp;
    bool complete;
    Action action;
    int lookAgainAt = -1; // ms; only for LookAgain
};

constexpr platform::FileStamp Stamp(std::uint64_t size, std::int64_t modified) { return {size, modified}; }
// The stamp of a look that finds no file.
const std::optional<platform::FileStamp> kGone;

struct Scene {
    const char* name;
    // What the SaveSettle is constructed with; it counts as already dealt with, so only a
    // different stamp is a save.
    std::optional<platform::FileStamp> atStart;
    std::vector<Seen> looks;
};

// The waits run from the look that first saw the current stamp: 200 ms if complete, 3000 ms if
// not. A stamp first seen complete at 150 is therefore due at 350, and another look at 200 does
// not move that. A new stamp starts the wait again, and so does a file that vanished and came back
// unchanged.
TEST(SaveSettle, ConvertsEachFinishedSaveOnce)
{
    const Scene scenes[] = {
        {"the save there at the start is not converted", Stamp(kWhole, 1),
            {{0, Stamp(kWhole, 1), true, Action::Idle}, {500, Stamp(kWhole, 1), true, Action::Idle}}},
        {"saved in place in pieces over 2 s: converted once, whole", Stamp(kWhole, 1),
            {{0, Stamp(0, 2), false, Action::LookAgain, 3000},
                {600, Stamp(20000, 3), false, Action::LookAgain, 3600},
                {1200, Stamp(40000, 4), false, Action::LookAgain, 4200},
                {1800, Stamp(60000, 5), false, Action::LookAgain, 4800},
                {2400, Stamp(kWhole, 6), true, Action::LookAgain, 2600},
                {2600, Stamp(kWhole, 6), true, Action::Convert},
                {2700, Stamp(kWhole, 6), true, Action::Idle},
                {5000, Stamp(kWhole, 6), true, Action::Idle}}},
        {"complete but still changing waits until steady", std::nullopt,
            {{0, Stamp(kWhole, 1), true, Action::LookAgain, 200},
                {150, Stamp(kWhole, 2), true, Action::LookAgain, 350},
                {200, Stamp(kWhole, 2), true, Action::LookAgain, 350},
                {350, Stamp(kWhole, 2), true, Action::Convert}}},
        {"renamed away, then the new file renamed in", Stamp(kWhole, 1),
            {{0, kGone, false, Action::Idle}, {40, Stamp(kWhole, 2), true, Action::LookAgain, 240},
                {240, Stamp(kWhole, 2), true, Action::Convert}}},
        {"a save with the old size but a new time is a save", Stamp(kWhole, 1),
            {{0, Stamp(kWhole, 2), true, Action::LookAgain, 200}, {200, Stamp(kWhole, 2), true, Action::Convert}}},
        {"stays incomplete: converted as it stands, once; the next save anew", Stamp(kWhole, 1),
            {{0, Stamp(30000, 2), false, Action::LookAgain, 3000},
                {2999, Stamp(30000, 2), false, Action::LookAgain, 3000},
                {3000, Stamp(30000, 2), false, Action::ConvertAsItStands},
                {3500, Stamp(30000, 2), false, Action::Idle},
                {9000, Stamp(30000, 2), false, Action::Idle},
                {9100, Stamp(kWhole, 3), true, Action::LookAgain, 9300},
                {9300, Stamp(kWhole, 3), true, Action::Convert}}},
        {"a file given back its converted stamp is not converted again", std::nullopt,
            {{0, Stamp(kWhole, 1), true, Action::LookAgain, 200}, {200, Stamp(kWhole, 1), true, Action::Convert},
                {300, Stamp(kWhole, 2), true, Action::LookAgain, 500}, {400, Stamp(kWhole, 1), true, Action::Idle}}},
        {"gone before it settled, back the same: waits from its return", std::nullopt,
            {{0, Stamp(kWhole, 1), true, Action::LookAgain, 200}, {100, kGone, false, Action::Idle},
                {150, Stamp(kWhole, 1), true, Action::LookAgain, 350}, {350, Stamp(kWhole, 1), true, Action::Convert}}},
    };
    // Any fixed origin will do, since Look is told the time instead of reading the clock.
    const SaveSettle::Clock::time_point begin{};
    for (const Scene& scene : scenes) {
        // A fresh one for each scene, so no converted stamp or running wait carries over.
        SaveSettle settle(scene.atStart);
        for (const Seen& seen : scene.looks) {
            const SaveSettle::Next next = settle.Look({seen.stamp, seen.complete}, begin + milliseconds(seen.at));
            EXPECT_EQ(next.action, seen.action) << scene.name << ", look at " << seen.at << " ms";
            // The other actions set no time in the table, where the field stays at -1.
            if (seen.action == Action::LookAgain) {
                EXPECT_EQ(next.lookAgainAt, begin + milliseconds(seen.lookAgainAt))
                    << scene.name << ", look at " << seen.at << " ms";
            }
        }
    }
}

// Final skips the waits: it says yes to a stamp not yet converted, even an incomplete one, and
// records it as converted.
TEST(SaveSettle, WhenTheWriterHasGoneWhatIsThereIsFinal)
{
    const SaveSettle::Clock::time_point begin{};
    SaveSettle settle(Stamp(kWhole, 1));
    EXPECT_FALSE(settle.Final({Stamp(kWhole, 1), true})) << "unchanged since the start";
    EXPECT_FALSE(settle.Final({kGone, false})) << "no file";
    EXPECT_EQ(settle.Look({Stamp(kWhole, 2), true}, begin).action, Action::LookAgain);
    EXPECT_TRUE(settle.Final({Stamp(kWhole, 2), true})) << "saved, not yet steady";
    EXPECT_FALSE(settle.Final({Stamp(kWhole, 2), true})) << "converted already";
    // 500 ms is past the 200 ms wait, so without Final's record this look would convert the save a
    // second time.
    EXPECT_EQ(settle.Look({Stamp(kWhole, 2), true}, begin + milliseconds(500)).action, Action::Idle);
    EXPECT_TRUE(settle.Final({Stamp(100, 3), false})) << "left incomplete";
}

TEST(LookAtSave, ReadsTheStampAndTheHeaderOfTheFileOnDisk)
{
    TempFolder folder;
    const std::vector<std::uint8_t> whole = BitmapFile(PatternTexture(), TestPalette());
    ASSERT_EQ(whole.size(), kWhole);
    folder.Write("whole.bmp", whole);
    // The header is kept intact and still gives 66614, so 30000 bytes on disk must read as
    // incomplete.
    folder.Write("half.bmp", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 30000));
    folder.Write("empty.bmp", {});

    const SaveLook gone = LookAtSave("C:\\missing.bmp");
    EXPECT_FALSE(gone.stamp);
    const SaveLook complete = LookAtSave("C:\\whole.bmp");
    // An assertion that ends the test, because the next lines dereference the stamp.
    ASSERT_TRUE(complete.stamp);
    EXPECT_EQ(complete.stamp->size, kWhole);
    EXPECT_TRUE(complete.complete);
    const SaveLook half = LookAtSave("C:\\half.bmp");
    ASSERT_TRUE(half.stamp);
    EXPECT_EQ(half.stamp->size, 30000u);
    EXPECT_FALSE(half.complete);
    EXPECT_FALSE(LookAtSave("C:\\empty.bmp").complete);
    std::filesystem::create_directory(folder.Native("folder.bmp"));
    EXPECT_FALSE(LookAtSave("C:\\folder.bmp").stamp) << "a folder is no save";

    // Rewritten with the same size: the stamp's time tells the saves apart.
    std::filesystem::last_write_time(folder.Native("whole.bmp"),
        std::filesystem::last_write_time(folder.Native("whole.bmp")) - std::chrono::seconds(5));
    // The time was moved back five seconds, a gap that coarse file times cannot hide; the size is
    // unchanged, so only the time can make the stamps differ.
    const SaveLook older = LookAtSave("C:\\whole.bmp");
    ASSERT_TRUE(older.stamp);
    EXPECT_NE(*older.stamp, *complete.stamp);
}

} // namespace
