/*
 * Runs the texture conversion on real files in a temporary folder that the program sees as drive
 * C:, then compares the bitmap on disk byte for byte and the fake host's record of events.
 * Messages, dialogs, written files and refreshes go into one ordered list, so the tests check the
 * order of steps as well as their result. Two further hosts step into the replacing of an existing
 * file: one moves the old file away, the other can remove it while the conversion runs.
 */
#include "engine/texture_to_bmp.h"

#include "engine/messages.h"
#include "tests/engine/bitmap_builder.h"
#include "tests/engine/fake_host.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::string>;

class TextureToBmpTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Input, output and palette lie in separate folders, so that a test can demand an empty
        // Bmp folder as proof that nothing was written.
        std::filesystem::create_directories(folder.Native("Tex"));
        std::filesystem::create_directories(folder.Native("Bmp"));
        std::filesystem::create_directories(folder.Native("App"));
        folder.Write("Tex/plane.xaf", PatternTexture());
        folder.Write("App/pal.bin", TestPalette());
        context.PalettePath = "C:\\App\\pal.bin";
    }

    void Convert(const std::string& texture = "C:\\Tex\\plane.xaf") { TextureToBmp(texture, "C:\\Bmp", context, host); }

    TempFolder folder;
    EngineContext context;
    FakeHost host;
};

// The bitmap the program writes for `texture` under the test palette.
std::vector<std::uint8_t> ExpectedBitmap(const std::vector<std::uint8_t>& texture)
{
    return BitmapFile(texture, TestPalette());
}

// The default name appends .BMP to the whole file name, so plane.xaf becomes plane.xaf.BMP.
TEST_F(TextureToBmpTest, DefaultNameWritesTheExactBitmapAndShowsIt)
{
    Convert();
    EXPECT_EQ(folder.Read("Bmp/plane.xaf.BMP"), ExpectedBitmap(PatternTexture()));
    EXPECT_EQ(host.events, (Events{"written C:\\Bmp\\plane.xaf.BMP", "refresh bitmaps"}));
    // Natural size at the top-left; the first stored row is the bottom of the picture.
    EXPECT_EQ(host.quickView.Pixel(0, 255), TestPaletteColour(PatternTexture()[0]));
    // Byte 65535 is 255 * 256 + 255: the last stored row, drawn at the top, and its last column.
    EXPECT_EQ(host.quickView.Pixel(255, 0), TestPaletteColour(PatternTexture()[65535]));
    // One pixel past the right and the lower edge stays white, which shows that the picture is not
    // stretched.
    EXPECT_EQ(host.quickView.Pixel(256, 0), 0xFFFFFFFFu);
    EXPECT_EQ(host.quickView.Pixel(0, 256), 0xFFFFFFFFu);
    EXPECT_TRUE(host.quickView.autoRedraw());
    EXPECT_GE(host.quickView.refreshes(), 1);
}

TEST_F(TextureToBmpTest, ShortTextureIsPaddedWithZeros)
{
    folder.Write("Tex/short.xaf", PatternTexture(1000));
    Convert("C:\\Tex\\short.xaf");
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(folder.Read("Bmp/short.xaf.BMP"), ExpectedBitmap(PatternTexture(1000)));
}

// The old file's 100,000 bytes are more than the new one needs, so a file overwritten in place
// without being cut would keep 0xEE bytes at its end and fail the comparison.
TEST_F(TextureToBmpTest, ReplacesALongerFileExactlyAndLeavesNoTemporaryFile)
{
    folder.Write("Bmp/plane.xaf.BMP", std::vector<std::uint8_t>(100000, 0xEE));
    Convert();
    EXPECT_EQ(folder.Read("Bmp/plane.xaf.BMP"), ExpectedBitmap(PatternTexture()));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"App", "Bmp", "Tex"}));
    EXPECT_EQ(std::filesystem::directory_iterator(folder.Native("Bmp"))->path().filename(), "plane.xaf.BMP");
}

// A backslash is put between folder and name even when the folder ends in one; the doubled path
// still reaches the file in the root.
TEST_F(TextureToBmpTest, DriveRootFolderGivesTwoBackslashes)
{
    TextureToBmp("C:\\Tex\\plane.xaf", "C:\\", context, host);
    EXPECT_EQ(host.events.front(), "written C:\\\\plane.xaf.BMP");
    EXPECT_TRUE(folder.Exists("plane.xaf.BMP"));
}

// Default names are switched off, which outside preview mode brings up the save dialog; the empty
// dialog list thus shows that a preview does not ask for a name.
TEST_F(TextureToBmpTest, PreviewModeOnlyDraws)
{
    context.PreviewMode = true;
    host.defaultNames = false;
    Convert();
    EXPECT_FALSE(folder.Exists("Bmp/plane.xaf.BMP"));
    EXPECT_TRUE(host.dialogs.empty());
    EXPECT_EQ(host.events, Events{"refresh bitmaps"});
    EXPECT_TRUE(host.QuickViewDrawn());
}

// A texture that cannot be read gives two messages in this order, and the conversion still goes on
// to the preview and the refresh.
TEST_F(TextureToBmpTest, MissingTextureReportsAndWritesNothing)
{
    Convert("C:\\Tex\\gone.xaf");
    EXPECT_EQ(host.events, (Events{"message " + std::string(messages::kP1), "message " + std::string(messages::kP3),
        "refresh bitmaps"}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Native("Bmp")));
    // Still shown, from the zero-filled pixels: palette entry 0 everywhere.
    EXPECT_EQ(host.quickView.Pixel(128, 128), TestPaletteColour(0));
}

TEST_F(TextureToBmpTest, MissingPaletteReportsAndWritesNothing)
{
    context.PalettePath = "C:\\App\\nopal.bin";
    Convert();
    EXPECT_EQ(host.messages, (std::vector<std::string>{std::string(messages::kP2), std::string(messages::kP4)}));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Native("Bmp")));
    // The texture was read but its colours were not, so the pixel is opaque black.
    EXPECT_EQ(host.quickView.Pixel(128, 128), 0xFF000000u);
}

TEST_F(TextureToBmpTest, DialogIsSetUpForTheTexture)
{
    host.defaultNames = false;
    host.dialogAnswer = "C:\\Bmp\\custom";
    Convert();
    ASSERT_EQ(host.dialogs.size(), 1u);
    const OutputNameRequest& d = host.dialogs[0];
    EXPECT_TRUE(d.askBeforeReplacing);
    EXPECT_TRUE(d.folderMustExist);
    EXPECT_EQ(d.filter, "Bitmaps (*.BMP)|*.BMP| All Files (*.*)|*.*");
    // Filters count from 1, so the dialog starts on All Files, not on Bitmaps.
    EXPECT_EQ(d.filterIndex, 2);
    EXPECT_EQ(d.title, "Save Texture under the custom name");
    // The proposal drops the texture's extension, unlike the default name, which keeps it.
    EXPECT_EQ(d.proposedName, "plane");
    EXPECT_EQ(d.initialFolder, "C:\\Bmp");
    // The answer is used unchanged: no extension is added.
    EXPECT_EQ(folder.Read("Bmp/custom"), ExpectedBitmap(PatternTexture()));
}

// No answer is set, which the host hands on as a cancelled dialog. The conversion then skips the
// picture as well as the file, but the bitmap list is still refreshed.
TEST_F(TextureToBmpTest, CancelledDialogWritesAndShowsNothing)
{
    host.defaultNames = false;
    Convert();
    EXPECT_EQ(host.events, (Events{"dialog", "refresh bitmaps"}));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(host.QuickViewDrawn());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Native("Bmp")));
}

TEST_F(TextureToBmpTest, UnwritableTargetIsReportedAndTheOldFileKept)
{
    folder.Write("Bmp/plane.xaf.BMP", {1, 2, 3});
    SetReadOnly(folder.Native("Bmp/plane.xaf.BMP"), true);
    Convert();
    EXPECT_EQ(host.events, (Events{"message Error Writing BMP File (P7)", "refresh bitmaps"}));
    EXPECT_EQ(folder.Read("Bmp/plane.xaf.BMP"), (std::vector<std::uint8_t>{1, 2, 3}));

    FakeHost other;
    TextureToBmp("C:\\Tex\\plane.xaf", "C:\\NoSuchFolder", context, other);
    EXPECT_EQ(other.messages, std::vector<std::string>{"Error Writing BMP File (P7)"});
}

// A host that records when it is asked about an existing target and moves
// the old file to "<name>.old" before it is replaced; `blockTarget` then
// leaves a folder of the target's name, so that the final step fails.
class MovingHost : public FakeHost {
public:
    bool skip = false;
    bool blockTarget = false;

    // Returning true keeps the old file and nothing is written; the picture is drawn all the same.
    bool SkipExisting(const std::string& targetPath) override
    {
        events.push_back("exists " + targetPath);
        return skip;
    }
    ReplaceDecision BeforeReplacing(const std::string& targetPath) override
    {
        events.push_back("replacing " + targetPath);
        // The conversion passes drive-letter paths, while std::filesystem needs the real one. The
        // result is used unchecked, so the drive must be in the table.
        const std::string native = *platform::Drives().ToNative(targetPath);
        std::filesystem::rename(native, native + ".old");
        if (blockTarget)
            std::filesystem::create_directory(native);
        // The text names where the old file went; the conversion repeats it when its last step
        // fails.
        return {ReplaceDecision::Action::Replace, "the old place"};
    }
};

// Four runs share one folder, each with a new host so that its events start empty. The files carry
// over: the last run meets the two bytes that the skipped run left alone.
TEST_F(TextureToBmpTest, AnExistingTargetIsOfferedToTheHostOnlyOnceTheOutputIsComplete)
{
    // A new name: nothing to ask.
    MovingHost fresh;
    TextureToBmp("C:\\Tex\\plane.xaf", "C:\\Bmp", context, fresh);
    EXPECT_EQ(fresh.events, (Events{"written C:\\Bmp\\plane.xaf.BMP", "refresh bitmaps"}));

    // Taken: asked before writing, then moved away just before the new file is put in place.
    folder.Write("Bmp/plane.xaf.BMP", {1, 2, 3});
    MovingHost moving;
    TextureToBmp("C:\\Tex\\plane.xaf", "C:\\Bmp", context, moving);
    EXPECT_EQ(moving.events, (Events{"exists C:\\Bmp\\plane.xaf.BMP", "replacing C:\\Bmp\\plane.xaf.BMP",
        "written C:\\Bmp\\plane.xaf.BMP", "refresh bitmaps"}));
    EXPECT_EQ(folder.Read("Bmp/plane.xaf.BMP.old"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(folder.Read("Bmp/plane.xaf.BMP"), ExpectedBitmap(PatternTexture()));

    // Skipped: the old file stays, nothing is written, the picture is still shown.
    MovingHost skipping;
    skipping.skip = true;
    folder.Write("Bmp/plane.xaf.BMP", {4, 5});
    TextureToBmp("C:\\Tex\\plane.xaf", "C:\\Bmp", context, skipping);
    EXPECT_EQ(skipping.events, (Events{"exists C:\\Bmp\\plane.xaf.BMP", "refresh bitmaps"}));
    EXPECT_EQ(folder.Read("Bmp/plane.xaf.BMP"), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_TRUE(skipping.QuickViewDrawn());

    // A conversion that cannot write never moves the old file.
    SetReadOnly(folder.Native("Bmp/plane.xaf.BMP"), true);
    MovingHost refused;
    TextureToBmp("C:\\Tex\\plane.xaf", "C:\\Bmp", context, refused);
    // The refusal falls between the two calls: the host is asked about skipping but not told of a
    // replacement.
    EXPECT_EQ(refused.events, (Events{"exists C:\\Bmp\\plane.xaf.BMP", "message Error Writing BMP File (P7)",
        "refresh bitmaps"}));
    EXPECT_EQ(folder.Read("Bmp/plane.xaf.BMP"), (std::vector<std::uint8_t>{4, 5}));
}

// Records whether it was asked before replacing, seeing files as `sees` says;
// `removeOld` takes the old file away while the conversion runs.
class HookHost : public FakeHost {
public:
    ReplaceHook sees = ReplaceHook::LookAgain;
    bool removeOld = false;
    bool asked = false;

    bool SkipExisting(const std::string& targetPath) override
    {
        // By now the conversion has found the target once and has yet to put the new file in
        // place, so a removal here makes a first and a second look differ.
        if (removeOld)
            std::filesystem::remove(*platform::Drives().ToNative(targetPath));
        return false;
    }
    ReplaceDecision BeforeReplacing(const std::string&) override
    {
        asked = true;
        return {};
    }
    ReplaceHook BeforeReplacingSees() const override { return sees; }
};

// Never leaves the host unasked although the old file is there. FirstLook goes by what was found
// at the start, so the host is asked even when the file has gone since. LookAgain checks once more
// before replacing and so passes over a removed file.
TEST_F(TextureToBmpTest, TheHostIsAskedAboutTheFilesItSees)
{
    using Hook = ConversionHost::ReplaceHook;
    const struct {
        Hook sees;
        bool removeOld;
        bool asked;
    } rows[] = {
        {Hook::Never, false, false},
        {Hook::FirstLook, false, true},
        {Hook::FirstLook, true, true}, // the host copes with a file gone
        {Hook::LookAgain, false, true},
        {Hook::LookAgain, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(row.sees)) + (row.removeOld ? ", removed" : ""));
        // Each row needs its own old file, since the run before has replaced it.
        folder.Write("Bmp/plane.xaf.BMP", {1, 2, 3});
        HookHost hooked;
        hooked.sees = row.sees;
        hooked.removeOld = row.removeOld;
        TextureToBmp("C:\\Tex\\plane.xaf", "C:\\Bmp", context, hooked);
        EXPECT_EQ(hooked.asked, row.asked);
        EXPECT_EQ(folder.Read("Bmp/plane.xaf.BMP"), ExpectedBitmap(PatternTexture()));
    }
}

// The old file has been renamed and a folder blocks its name when the new file is to take its
// place. The message must then say where the old file is, since it is no longer under its own
// name.
TEST_F(TextureToBmpTest, AFailedLastStepAfterTheOldFileMovedSaysWhereItWent)
{
#ifdef _WIN32
    GTEST_SKIP() << "wine lets the finished file replace the folder put in its way, so the last step cannot be made to fail";
#endif
    folder.Write("Bmp/plane.xaf.BMP", {1, 2, 3});
    MovingHost host;
    host.blockTarget = true;
    TextureToBmp("C:\\Tex\\plane.xaf", "C:\\Bmp", context, host);
    ASSERT_EQ(host.messages, std::vector<std::string>{std::string(messages::kP7)});
    EXPECT_NE(host.details[0].explanation.find("moved to the old place"), std::string::npos)
        << host.details[0].explanation;
    EXPECT_EQ(folder.Read("Bmp/plane.xaf.BMP.old"), (std::vector<std::uint8_t>{1, 2, 3}));
}

} // namespace
