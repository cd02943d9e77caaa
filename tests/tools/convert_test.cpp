// The batch converter, run as a separate program on scratch folders.

#include "platform/process.h"
#include "tests/temp_folder.h"
#include "tests/test_support.h"
#include "tests/tools/run_in_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Resolved before any test changes folder: in a cross build the paths are the
// build machine's, which wine reads relative to the current drive.
const fs::path kConverter = fs::absolute(QUILLMARSH_CONVERT);
// The tests read from this folder and copy out of it; they write in their scratch folders.
const fs::path kSamples = fs::absolute(QUILLMARSH_SAMPLES);
// The reason for a missing file is worded by the system and differs between platforms, so it is
// asked for and not spelt out in the expected lines.
const std::string kNoSuchFile = MissingFileReason();
#if QUILLMARSH_CONVERT_CAN_REMAP
const std::string kRemapTail = "; `quillmarsh-convert to-texture --remap` converts it by colour";
const std::string kRemapExact = " With --remap: exact.";
#else
const std::string kRemapTail; // a converter without an image library points nowhere
const std::string kRemapExact; // and says nothing of what remapping would give
#endif

// Runs the converter in the scratch folder, as a user would from a shell there.
RunResult Convert(const TempFolder& folder, const std::vector<std::string>& args, const fs::path& program = kConverter)
{
    // The program's path goes first, then the arguments unchanged. Another program can be given in
    // place of kConverter, which the long path test uses to run a copy.
    std::vector<std::string> arguments{program.string()};
    arguments.insert(arguments.end(), args.begin(), args.end());
    return RunIn(folder, arguments);
}

// An output line: the folder as given, then the file name, joined the system's way.
std::string Written(const std::string& folder, const std::string& name)
{
    // The / of fs::path joins with the system's separator, so "bmp" and "a.BMP" give bmp\a.BMP on
    // Windows and bmp/a.BMP elsewhere. The line end is included, so results can be strung together
    // into the whole expected output.
    return (fs::path(folder) / name).string() + "\n";
}

std::vector<std::string> Samples()
{
    std::vector<std::string> names;
    // Takes the textures alone; pal.bin in the same folder would not convert as one.
    for (const auto& entry : fs::directory_iterator(kSamples))
        if (entry.path().extension() == ".xaf")
            names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order. Sorting gives every call the same sequence, so
    // arguments and expected output agree.
    std::sort(names.begin(), names.end());
    return names;
}

class ConverterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The output folders have to exist beforehand: the converter treats a missing one as a
        // usage error.
        for (const char* sub : {"tex", "bmp", "back"})
            fs::create_directory(folder.Native(sub));
        // The tests work on copies, so a faulty run cannot change the samples.
        for (const std::string& name : Samples())
            fs::copy_file(kSamples / name, folder.Native("tex/" + name));
    }
    TempFolder folder;
};

TEST_F(ConverterTest, EverySampleRoundTripsByteForByte)
{
    // No palette is named, so the converter uses the pal.bin beside itself.
    std::vector<std::string> args{"to-bmp", "--out", "bmp"};
    std::string expectedOut;
    for (const std::string& name : Samples()) {
        args.push_back("tex/" + name);
        // Built in the same loop as the arguments, because the converter prints the names in the
        // order it was given the files.
        expectedOut += Written("bmp", name + ".BMP");
    }
    const RunResult toBmp = Convert(folder, args);
    EXPECT_EQ(toBmp.status, 0) << toBmp.err;
    EXPECT_EQ(toBmp.out, expectedOut);
    EXPECT_EQ(toBmp.err, "");

    // The output folder is given as a full path this time, while the run before used a relative
    // one.
    args = {"to-texture", "--out", folder.Native("back")};
    for (const std::string& name : Samples())
        args.push_back("bmp/" + name + ".BMP");
    const RunResult back = Convert(folder, args);
    EXPECT_EQ(back.status, 0) << back.err;
    for (const std::string& name : Samples()) {
        // 14 + 40 bytes of headers, 1,024 of colour table and 65,536 pixels make 66,614.
        EXPECT_EQ(fs::file_size(folder.Native("bmp/" + name + ".BMP")), 66614u);
        EXPECT_EQ(folder.Read("back/" + name), folder.Read("tex/" + name)) << name;
    }
}

TEST_F(ConverterTest, AFailingFileIsReportedAndTheOthersConverted)
{
    // Five bytes that do not begin with "BM", so the file is turned away at the first check of its
    // type.
    folder.Write("bmp/odd.BMP", {'X', 'Y', 1, 2, 3});
    // The missing file stands between two good ones, so the run must get past it for wing_top.xaf
    // to appear in the output.
    const RunResult run = Convert(folder, {"to-bmp", "--out", "bmp", "tex/tail.xaf", "tex/missing.xaf", "tex/wing_top.xaf"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Written("bmp", "tail.xaf.BMP") + Written("bmp", "wing_top.xaf.BMP"));
    const std::string unopened = " -- " + kNoSuchFile + ". The file cannot be opened. Check its name and folder, that "
                                 "you may read it, and that it is a file, not a folder.\n";
    // One missing texture gives two lines, since the reading step reports the failure again after
    // the opening step.
    EXPECT_EQ(run.err, "tex/missing.xaf: Error Creating Texture File (P1)" + unopened
                     + "tex/missing.xaf: Error Reading Texture File (P3)" + unopened);

    const RunResult back = Convert(folder, {"to-texture", "--out", "back", "bmp/odd.BMP", "bmp/tail.xaf.BMP"});
    EXPECT_EQ(back.status, 1);
    EXPECT_EQ(back.out, Written("back", "tail.xaf"));
    EXPECT_EQ(back.err, "bmp/odd.BMP: Error! Wrong BMP type file! (P11) -- Not a BMP file (it does not begin with "
                        "\"BM\"), 5 bytes. Save it as a BMP file, 8-bit indexed (256 colours), uncompressed, Windows 3 "
                        "header, 256 x 256.\n");
}

// The line still begins with the input being converted, and the file at fault follows " -- ".
TEST_F(ConverterTest, AMessageAboutAnotherFileNamesIt)
{
    const RunResult run = Convert(folder, {"to-bmp", "--palette", "gone.bin", "--out", "bmp", "tex/tail.xaf"});
    EXPECT_EQ(run.status, 1);
    // The palette was given as a bare name but is reported with its full path, so the expected
    // text is built from the scratch folder.
    const std::string gone = (fs::path(folder.native()) / "gone.bin").string();
    const std::string unopened = kNoSuchFile + ". The file cannot be opened. Check its name and folder, that you may "
                                 "read it, and that it is a file, not a folder.\n";
    // As with a missing texture, opening and reading each report the failure. For to-bmp a palette
    // that was named and cannot be opened is an error, and the status is 1.
    EXPECT_EQ(run.err, "tex/tail.xaf: Error Creating PAL File (P2) -- " + gone + ": " + unopened
                     + "tex/tail.xaf: Error Reading PAL File (P4) -- " + gone + ": " + unopened);
}

TEST_F(ConverterTest, ShortFilesAreWarnedOfAndStillConvert)
{
    // 65,536 - 1,000 leaves 64,536 pixels missing.
    folder.Write("tex/short.xaf", std::vector<std::uint8_t>(1000, 3));
    // 1,000 bytes are 250 whole colours of four bytes, numbers 0 to 249, so 250 to 255 are the
    // ones reported as black.
    folder.Write("short.pal", std::vector<std::uint8_t>(1000, 0x42));
    const RunResult run = Convert(folder, {"to-bmp", "--palette", "short.pal", "--out", "bmp", "tex/short.xaf"});
    EXPECT_EQ(run.status, 0) << "warnings keep the exit status";
    EXPECT_EQ(run.out, Written("bmp", "short.xaf.BMP"));
    // Both lines begin with the texture's name. The one about the palette names it after "warning:
    // ", so the user can tell which file is short.
    EXPECT_EQ(run.err, "tex/short.xaf: warning: Texture, 1,000 bytes where 65,536 are expected. The missing 64,536 "
                       "pixels become palette index 0; take the file again from the simulator.\n"
                       "tex/short.xaf: warning: short.pal: Palette, 1,000 bytes where 1,024 are expected. Colours 250 "
                       "to 255 are black; take the file again from the simulator.\n");
}

TEST_F(ConverterTest, ToTextureGoesOnWithoutItsPalette)
{
    ASSERT_EQ(Convert(folder, {"to-bmp", "--out", "bmp", "tex/tail.xaf"}).status, 0);
    // The same bitmap is given twice on purpose: the warning about the palette must come once per
    // run, while each conversion prints its output name.
    const RunResult run = Convert(folder, {"to-texture", "--palette", "gone.bin", "--out", "back", "bmp/tail.xaf.BMP",
        "bmp/tail.xaf.BMP"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Written("back", "tail.xaf") + Written("back", "tail.xaf"));
    // This warning begins with the palette's own name, because it belongs to the run and not to
    // one of the bitmaps.
    EXPECT_EQ(run.err, "gone.bin: warning: The palette cannot be opened (" + kNoSuchFile
                     + "); colour tables are not compared with it\n") << "said once";
    EXPECT_EQ(folder.Read("back/tail.xaf"), folder.Read("tex/tail.xaf"));
}

TEST_F(ConverterTest, CheckWritesNothingAndSaysWhetherEachFileConvertsIntact)
{
    ASSERT_EQ(Convert(folder, {"to-bmp", "--out", "bmp", "tex/tail.xaf"}).status, 0);
    // The palette the converter falls back on, so check compares the bitmap with the colours it
    // was made from.
    const fs::path palette = kConverter.parent_path() / "pal.bin";
    // One file of each kind the converter knows. No option says which is which; check tells them
    // apart itself.
    const RunResult clean = Convert(folder, {"check", "bmp/tail.xaf.BMP", "tex/tail.xaf", palette.string()});
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_EQ(clean.out, "bmp/tail.xaf.BMP: accepted -- BMP, 8-bit, 256 x 256, bottom-up, uncompressed, Windows 3 "
                         "header (40 bytes), 256-colour table, 66,614 bytes. Colour table: the same colours as pal.bin.\n"
                         "tex/tail.xaf: accepted -- Texture, 65,536 bytes.\n"
                         + palette.string() + ": accepted -- Palette, 1,024 bytes.\n");
    EXPECT_EQ(clean.err, "");

    std::vector<std::uint8_t> other = folder.Read("bmp/tail.xaf.BMP");
    // The colour table starts at byte 54 and an entry takes four bytes, blue first, so this is
    // byte 90. The XOR with 0xFF changes the byte whatever its value, which makes exactly one
    // entry differ.
    other[54 + 4 * 9] ^= 0xFF; // entry 9's blue
    folder.Write("bmp/other.BMP", other);
    const RunResult mixed = Convert(folder, {"check", "bmp/other.BMP", "bmp/missing.BMP"});
    // Either file would be enough for this status: the first is accepted but its colours differ,
    // the second cannot be opened.
    EXPECT_EQ(mixed.status, 1);
    // Unlike the converting commands, check reports a file that cannot be opened in one line.
    EXPECT_EQ(mixed.out, "bmp/other.BMP: accepted -- BMP, 8-bit, 256 x 256, bottom-up, uncompressed, Windows 3 header "
                         "(40 bytes), 256-colour table, 66,614 bytes. Colour table: 1 of 256 entries differ from pal.bin"
                         + kRemapTail + "." + kRemapExact + "\n"
                         "bmp/missing.BMP: refused: Error Creating BMP File (P8) -- " + kNoSuchFile
                         + ". The file cannot be opened. Check its name and folder, that you may read it, and that it "
                           "is a file, not a folder.\n");
    // An iterator over an empty folder equals the end iterator.
    EXPECT_EQ(fs::directory_iterator(folder.Native("back")), fs::directory_iterator()) << "nothing written";
}

TEST_F(ConverterTest, PaletteOptionColoursTheBitmap)
{
    // One value for all bytes, the reserved ones included, so the comparison below shows the
    // palette was copied unaltered into the bitmap.
    std::vector<std::uint8_t> palette(1024, 0x42);
    folder.Write("mine.pal", palette);
    const RunResult run = Convert(folder, {"to-bmp", "--palette", "mine.pal", "--out", "bmp", "tex/tail.xaf"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The colour table takes bytes 54 to 1077: 256 entries of four bytes between the headers and
    // the pixels.
    const std::vector<std::uint8_t> bitmap = folder.Read("bmp/tail.xaf.BMP");
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap.begin() + 54, bitmap.begin() + 1078), palette);
}

// What each choice does with an output whose name is taken: the target and
// its NAME~ before the run and after it ("" none, "new" the conversion), the
// exit status and whether the input is reported as skipped.
TEST_F(ConverterTest, AnExistingTargetIsReplacedKeptOrBackedUp)
{
    // One row is one run on a freshly made folder. The strings are file contents, not names, and
    // readOnly applies to the target before the run.
    struct Case {
        std::string option, target, backup;
        bool readOnly;
        int status;
        std::string targetAfter, backupAfter;
        bool skipped;
    };
    // A read-only target is an error where the converter would replace it, with or without
    // --backup. With --no-clobber it is merely skipped with status 0, since nothing was going to
    // be written.
    const std::vector<Case> cases{
        {"", "", "", false, 0, "new", "", false},
        {"", "old", "", false, 0, "new", "", false},
        {"", "old", "", true, 1, "old", "", false},
        {"--no-clobber", "", "", false, 0, "new", "", false},
        {"--no-clobber", "old", "", false, 0, "old", "", true},
        {"--no-clobber", "old", "older", false, 0, "old", "older", true},
        {"--no-clobber", "old", "", true, 0, "old", "", true},
        {"--backup", "", "", false, 0, "new", "", false},
        {"--backup", "old", "", false, 0, "new", "old", false},
        {"--backup", "old", "older", false, 0, "new", "old", false},
        {"--backup", "old", "", true, 1, "old", "", false}, // refused as without --backup: nothing moves
    };
    // Converted into another folder to get the bytes that "new" stands for, since bmp is emptied
    // for each row.
    ASSERT_EQ(Convert(folder, {"to-bmp", "--out", "back", "tex/tail.xaf"}).status, 0);
    const std::vector<std::uint8_t> converted = folder.Read("back/tail.xaf.BMP");
    // Turns a row's word into bytes: "new" becomes the real conversion, and other text stands for
    // itself.
    const auto bytes = [&](const std::string& content) {
        return content == "new" ? converted : std::vector<std::uint8_t>(content.begin(), content.end());
    };
    for (const Case& c : cases) {
        const std::string label = c.option + " target '" + c.target + "' backup '" + c.backup + "'"
                                + (c.readOnly ? " read-only" : "");
        // Windows removes no read-only file, so the last case's target is made writable first.
        if (fs::exists(folder.Native("bmp/tail.xaf.BMP")))
            SetReadOnly(folder.Native("bmp/tail.xaf.BMP"), false);
        // Starting from an empty folder keeps a target or a NAME~ of the previous row from
        // deciding this one.
        fs::remove_all(folder.Native("bmp"));
        fs::create_directory(folder.Native("bmp"));
        if (!c.target.empty())
            folder.Write("bmp/tail.xaf.BMP", bytes(c.target));
        if (!c.backup.empty())
            folder.Write("bmp/tail.xaf.BMP~", bytes(c.backup));
        // Comes after the target is written, because the test itself could not fill a read-only
        // file.
        if (c.readOnly)
            SetReadOnly(folder.Native("bmp/tail.xaf.BMP"), true);

        std::vector<std::string> args{"to-bmp", "--out", "bmp", "tex/tail.xaf"};
        // Position 1 is just behind the command.
        if (!c.option.empty())
            args.insert(args.begin() + 1, c.option);
        const RunResult run = Convert(folder, args);
        EXPECT_EQ(run.status, c.status) << label << ": " << run.err;
        EXPECT_EQ(folder.Read("bmp/tail.xaf.BMP"), bytes(c.targetAfter)) << label;
        // Checked both ways, so a backup made without being asked for, or when there was nothing
        // to back up, fails too.
        EXPECT_EQ(folder.Exists("bmp/tail.xaf.BMP~"), !c.backupAfter.empty()) << label;
        if (!c.backupAfter.empty()) {
            EXPECT_EQ(folder.Read("bmp/tail.xaf.BMP~"), bytes(c.backupAfter)) << label;
        }
        // The name is printed only when the conversion was put in place; a kept or refused target
        // leaves standard output empty.
        EXPECT_EQ(run.out, c.targetAfter == "new" ? Written("bmp", "tail.xaf.BMP") : "") << label;
        // A skip is told on standard error although the status is 0, so these rows need the exact
        // line. In the other rows standard error is empty exactly when the run succeeded.
        if (c.skipped) {
            EXPECT_EQ(run.err, "tex/tail.xaf: skipped: " + (fs::path("bmp") / "tail.xaf.BMP").string() + " exists\n") << label;
        } else {
            EXPECT_EQ(run.err.empty(), c.status == 0) << label << ": " << run.err;
        }
    }
    // The last row leaves its target read-only, which would keep the scratch folder from being
    // removed on Windows.
    if (fs::exists(folder.Native("bmp/tail.xaf.BMP")))
        SetReadOnly(folder.Native("bmp/tail.xaf.BMP"), false);
}

// The same choices for textures, in a batch where one target exists.
TEST_F(ConverterTest, ToTextureKeepsOrBacksUpAnExistingTexture)
{
    ASSERT_EQ(Convert(folder, {"to-bmp", "--out", "bmp", "tex/tail.xaf", "tex/wing_top.xaf"}).status, 0);
    const std::vector<std::uint8_t> tail = folder.Read("tex/tail.xaf");
    // As long as a real texture but of a single value, so it is easily told from tail.xaf whether
    // it was kept or moved.
    const std::vector<std::uint8_t> painted(65536, 7);
    folder.Write("back/tail.xaf", painted);

    // With one target taken and one free, the run has to skip the first and still write the
    // second.
    const RunResult kept = Convert(folder, {"to-texture", "--no-clobber", "--out", "back", "bmp/tail.xaf.BMP", "bmp/wing_top.xaf.BMP"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, Written("back", "wing_top.xaf"));
    EXPECT_EQ(kept.err, "bmp/tail.xaf.BMP: skipped: " + (fs::path("back") / "tail.xaf").string() + " exists\n");
    EXPECT_EQ(folder.Read("back/tail.xaf"), painted);

    // The painted texture is still there from the run before, so it has to turn up under the NAME~
    // while the conversion takes its place.
    const RunResult backedUp = Convert(folder, {"to-texture", "--backup", "--out", "back", "bmp/tail.xaf.BMP"});
    EXPECT_EQ(backedUp.status, 0) << backedUp.err;
    EXPECT_EQ(folder.Read("back/tail.xaf"), tail);
    EXPECT_EQ(folder.Read("back/tail.xaf~"), painted);
}

TEST_F(ConverterTest, UsageErrorsExitWithTwo)
{
    // An ordinary file, used below as an output folder to show that existing is not enough.
    folder.Write("file", {1});
    // Wrong or missing commands, folders, files and option values, unknown options, and two
    // options that exclude each other. Several rows name a texture that exists, so the refusal is
    // due to the command line.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"to-png", "--out", "bmp", "tex/tail.xaf"},
        {"to-bmp", "tex/tail.xaf"},
        {"to-bmp", "--out", "bmp"},
        {"to-bmp", "--out", "nowhere", "tex/tail.xaf"},
        {"to-bmp", "--out", "file", "tex/tail.xaf"},
        {"to-bmp", "--out"},
        {"check"},
        {"check", "--palette"},
        {"check", "--bogus", "bmp/a.BMP"},
        {"to-bmp", "--bogus", "--out", "bmp", "tex/tail.xaf"},
        {"to-bmp", "--no-clobber", "--backup", "--out", "bmp", "tex/tail.xaf"},
    };
    for (const auto& args : cases) {
        const RunResult run = Convert(folder, args);
        // Status 2 marks a wrong command line, apart from the 1 of files that fail.
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
    // The command line is judged before any conversion starts, so not even the rows with a good
    // texture leave a bitmap.
    EXPECT_TRUE(fs::is_empty(folder.Native("bmp")));
    // Usage that was asked for goes to standard output with status 0; after an error it goes to
    // standard error.
    const RunResult help = Convert(folder, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage:"), std::string::npos);
}

// -o, -p, -n, -b and --out=, --palette= as GNU users type them: each does what its long form does.
TEST_F(ConverterTest, ShortOptionsDoWhatTheLongOnesDo)
{
    // Entry n has blue, green and red all equal to n and a reserved byte of 0: bytes 40 to 42 are
    // 10 and byte 43 is 0.
    std::vector<std::uint8_t> grey(1024);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = i % 4 == 3 ? 0 : static_cast<std::uint8_t>(i / 4);
    folder.Write("grey.pal", grey);
    const std::vector<std::uint8_t> old{1, 2, 3};
    struct Case {
        std::vector<std::string> args;
        bool replaced;
        bool backedUp;
        bool greyPalette;
    };
    const std::vector<Case> cases{
        {{"to-bmp", "-o", "bmp", "-p", "grey.pal", "tex/tail.xaf"}, true, false, true},
        {{"to-bmp", "--out=bmp", "--palette=grey.pal", "tex/tail.xaf"}, true, false, true},
        {{"to-bmp", "-n", "-o", "bmp", "tex/tail.xaf"}, false, false, false},
        {{"to-bmp", "-b", "-o", "bmp", "tex/tail.xaf"}, true, true, false},
    };
    for (const Case& c : cases) {
        const std::string label = testing::PrintToString(c.args);
        // Each row needs the old target in place and no NAME~ left from another row. fs::remove
        // does not mind when there is nothing to remove.
        folder.Write("bmp/tail.xaf.BMP", old);
        fs::remove(folder.Native("bmp/tail.xaf.BMP~"));
        const RunResult run = Convert(folder, c.args);
        EXPECT_EQ(run.status, 0) << label << run.err;
        const std::vector<std::uint8_t> written = folder.Read("bmp/tail.xaf.BMP");
        // Three bytes cannot equal a bitmap, so any difference from them means the target was
        // replaced.
        EXPECT_EQ(written != old, c.replaced) << label;
        EXPECT_EQ(folder.Exists("bmp/tail.xaf.BMP~"), c.backedUp) << label;
        if (c.replaced) {
            // Has to be an ASSERT: the iterators below reach byte 1078 and would run past the end
            // of a shorter file.
            ASSERT_EQ(written.size(), 66614u) << label;
            // Compared as a yes or no, so the row without a palette option must also show that the
            // default colours are not the grey ones.
            EXPECT_EQ(std::vector<std::uint8_t>(written.begin() + 54, written.begin() + 1078) == grey, c.greyPalette)
                << label;
        }
    }
}

// An unknown argument that begins with - is a usage error, not a file that is
// not found; after -- it is a name.
TEST_F(ConverterTest, AnArgumentBeginningWithADashIsAnOptionUntilDoubleDash)
{
    // A real texture under this name, so the refusal below comes from the dash and not from a
    // missing file.
    fs::copy_file(folder.Native("tex/tail.xaf"), folder.Native("-x.xaf"));
    // The second member is the argument the message must quote. -o and -n are known to to-bmp but
    // not to check, and -n takes no value, so -n=1 is quoted whole.
    for (const auto& [args, named] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"to-bmp", "-o", "bmp", "-x.xaf"}, "-x.xaf"},
             {{"to-bmp", "--outt", "bmp", "tex/tail.xaf"}, "--outt"},
             {{"to-texture", "-q", "-o", "back", "bmp/a.BMP"}, "-q"},
             {{"check", "-o", "bmp", "tex/tail.xaf"}, "-o"},
             {{"check", "-n", "tex/tail.xaf"}, "-n"},
             {{"to-bmp", "-n=1", "-o", "bmp", "tex/tail.xaf"}, "-n=1"},
         }) {
        const RunResult run = Convert(folder, args);
        EXPECT_EQ(run.status, 2) << testing::PrintToString(args);
        // Tests the beginning of standard error, so the complaint about the option must come
        // before anything else, even where the input named does not exist.
        EXPECT_TRUE(run.err.starts_with("quillmarsh-convert: unknown option '" + named + "'")) << run.err;
        EXPECT_NE(run.err.find("Try 'quillmarsh-convert --help'"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(fs::is_empty(folder.Native("bmp")));

    // Everything after -- is a file name, and both files convert in the order given.
    const RunResult converted = Convert(folder, {"to-bmp", "-o", "bmp", "--", "-x.xaf", "tex/tail.xaf"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.out, Written("bmp", "-x.xaf.BMP") + Written("bmp", "tail.xaf.BMP"));
    const RunResult checked = Convert(folder, {"check", "--", "-x.xaf"});
    EXPECT_TRUE(checked.out.starts_with("-x.xaf: accepted")) << checked.out << checked.err;
}

TEST_F(ConverterTest, FindsItsPaletteBesideItselfOnAPathLongerThan255Characters)
{
    // 258 characters goes past a buffer sized for 255. The converter has to learn its own full
    // path to find the palette, and a cut path would lead it to the wrong folder.
    const fs::path copy = CopyToPathOfLength(kConverter, folder.native(), 258);
    ASSERT_EQ(copy.string().size(), 258u);
    std::vector<std::uint8_t> palette(1024);
    // A pattern made for this test, so colours taken from another pal.bin would not match.
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<std::uint8_t>(i * 3);
    // The stream is a temporary that closes at the end of this statement, so the palette is
    // complete on disk before the converter starts.
    std::ofstream(copy.parent_path() / "pal.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(palette.data()), static_cast<std::streamsize>(palette.size()));

    // Runs the copy without --palette, so the one beside it is the palette it has to find.
    const RunResult run = Convert(folder, {"to-bmp", "--out", "bmp", "tex/tail.xaf"}, copy);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::uint8_t> bitmap = folder.Read("bmp/tail.xaf.BMP");
    // Guards the iterators in the next line, which need at least 1,078 bytes.
    ASSERT_EQ(bitmap.size(), 66614u);
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap.begin() + 54, bitmap.begin() + 1078), palette);
}

} // namespace
