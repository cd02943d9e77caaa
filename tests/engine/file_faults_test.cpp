// Reads, writes and closes that fail on a handle already open: each reaches
// its own message, with the system's words, and never costs a good file.

#include "engine/bmp_to_texture.h"
#include "engine/draw_texture.h"
#include "engine/explain.h"
#include "engine/texture_to_bmp.h"
#include "tests/engine/bitmap_builder.h"
#include "tests/engine/fake_host.h"
#include "tests/platform/file_faults.h"
#include "tests/case_name.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

namespace {

using file_faults::Call;
using file_faults::Fault;
using file_faults::kDeviceError;
using file_faults::kDiskFull;
using file_faults::kQuotaOrShareGone;

// These strings are built at start-up and the case table below copies them, so they must stay
// above it: objects like these are initialised in the order they are written. The drive paths lead
// to the files the fixture writes as textures/plane.xaf, app/pal.bin and bitmaps/plane.xaf.BMP,
// and the two planes are each the default output name of the opposite conversion.
const std::string kTexture = "C:\\textures\\plane.xaf";
const std::string kPalette = "C:\\app\\pal.bin";
const std::string kBitmap = "C:\\bitmaps\\plane.xaf.BMP";
// What an output's name held before the conversion: not what it would write.
const std::vector<std::uint8_t> kOldOutput{'o', 'l', 'd'};

// The two quick view values run the same conversion functions as the first two, with preview mode
// switched on; Draw goes through DrawTexture and has no output file.
enum class Run { ToBitmap, ToTexture, QuickViewOfTexture, QuickViewOfBitmap, Draw };

struct Shown {
    std::string text;
    std::string file; // the file its detail names
};

// Rows fill the members by position, and a shorter row leaves the rest at their defaults: nothing
// written, an old output in place, no fixed explanation. The "new name" rows spell out written as
// false only to reach oldOutput behind it.
struct FaultCase {
    const char* name;
    Run run;
    Fault fault;
    std::vector<Shown> messages; // in order, each with the system's words for fault.error
    bool written = false;        // the output holds the conversion; else what its name held before
    bool oldOutput = true;       // the output's name holds a file before the conversion
    const char* explanation = nullptr; // when set, every message's explanation

    // GoogleTest finds this through the argument's type and prints the row's name when a test
    // fails, where it would otherwise dump the bytes of the struct.
    friend void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }
};

// bytesFirst is how much is read before the failure, which lets a row stop in a chosen part of the
// file. pathPart picks the file, since one run opens several in different folders.
Fault ReadFault(std::string pathPart, std::size_t bytesFirst = 0)
{
    return {.call = Call::Read, .error = kDeviceError, .bytesFirst = bytesFirst, .pathPart = std::move(pathPart)};
}

// Every read of the file fails, the explanation's own too.
Fault UnreadableFile(std::string pathPart)
{
    return {.call = Call::Read, .error = kDeviceError, .lasting = true, .pathPart = std::move(pathPart)};
}

// With 4,096 bytes let through, the conversion is left with a partly written output, and the rows
// demand that such a piece does not end up under the output's name.
Fault WriteFault(std::size_t bytesFirst = 0)
{
    // Outputs are the only files written: any handle will do.
    return {.call = Call::Write, .error = kDiskFull, .bytesFirst = bytesFirst, .pathPart = ""};
}

// The outcome depends on which file fails to close. For a source, a conversion still has to
// deliver its finished output along with the message. For the output itself the data may not have
// reached the disk, so the rows expect the old content, or no file, to remain.
Fault CloseFault(std::string pathPart)
{
    return {.call = Call::Close, .error = kQuotaOrShareGone, .pathPart = std::move(pathPart)};
}

// A file that opens but fails every read, not a name that is wrong.
constexpr char kUnreadable[] = "The file opens but cannot be read. Check the disk or the network share it is on, or "
                               "copy the file again.";

// Where a bitmap read stops decides the messages. The file header takes bytes 0 to 13, the info
// header 14 to 53, the colour table 54 to 1,077, and the pixels follow. After 2 bytes the type is
// known but the size is not, hence P10 and P12; after 14 no info field holds 256, hence P14. After
// 30 the width has arrived and is 256, so the shape passes and P15 and P16 follow P13 instead.
// Byte 100 lies in the colour table and 2,000 in the pixels.
const FaultCase kCases[] = {
    // Texture to bitmap.
    {"to bitmap, texture read", Run::ToBitmap, ReadFault("textures"), {{"Error Reading Texture File (P3)", kTexture}}},
    {"to bitmap, texture read after 1,000 bytes", Run::ToBitmap, ReadFault("textures", 1000),
        {{"Error Reading Texture File (P3)", kTexture}}},
    {"to bitmap, texture unreadable", Run::ToBitmap, UnreadableFile("textures"),
        {{"Error Reading Texture File (P3)", kTexture}}, false, true, kUnreadable},
    {"to bitmap, palette read", Run::ToBitmap, ReadFault("pal.bin"), {{"Error Reading PAL File (P4)", kPalette}}},
    {"to bitmap, texture close", Run::ToBitmap, CloseFault("textures"), {{"Error Closing Tex File (P5)", kTexture}}, true},
    {"to bitmap, palette close", Run::ToBitmap, CloseFault("pal.bin"), {{"Error Closing PAL File (P6)", kPalette}}, true},
    {"to bitmap, bitmap write", Run::ToBitmap, WriteFault(), {{"Error Writing BMP File (P7)", kBitmap}}},
    {"to bitmap, bitmap write after 4,096 bytes", Run::ToBitmap, WriteFault(4096), {{"Error Writing BMP File (P7)", kBitmap}}},
    {"to bitmap, bitmap write, new name", Run::ToBitmap, WriteFault(4096), {{"Error Writing BMP File (P7)", kBitmap}}, false,
        false},
    {"to bitmap, bitmap close", Run::ToBitmap, CloseFault("bitmaps"), {{"Error Closing BMP File (P7)", kBitmap}}},
    {"to bitmap, bitmap close, new name", Run::ToBitmap, CloseFault("bitmaps"), {{"Error Closing BMP File (P7)", kBitmap}}, false,
        false},

    // Bitmap to texture; a failed read fails what it stopped in and every piece after.
    {"to texture, bitmap read at once", Run::ToTexture, ReadFault("bitmaps"),
        {{"Error Reading BMP File (P9)", kBitmap}, {"Error Reading BMP File (P10)", kBitmap},
            {"Error! Wrong BMP type file! (P11)", kBitmap}}},
    {"to texture, bitmap unreadable", Run::ToTexture, UnreadableFile("bitmaps"),
        {{"Error Reading BMP File (P9)", kBitmap}, {"Error Reading BMP File (P10)", kBitmap},
            {"Error! Wrong BMP type file! (P11)", kBitmap}},
        false, true, kUnreadable},
    {"to texture, bitmap read in the file header", Run::ToTexture, ReadFault("bitmaps", 2),
        {{"Error Reading BMP File (P10)", kBitmap}, {"Error! Wrong BMP type file! (P12)", kBitmap}}},
    {"to texture, bitmap read at the info header", Run::ToTexture, ReadFault("bitmaps", 14),
        {{"Error Reading BMP File (P13)", kBitmap}, {"Error! Wrong BMP type file! (P14)", kBitmap}}},
    {"to texture, bitmap read past the info header's width", Run::ToTexture, ReadFault("bitmaps", 30),
        {{"Error Reading BMP File (P13)", kBitmap}, {"Error Reading BMP File (P15)", kBitmap},
            {"Error Reading BMP File (P16)", kBitmap}}},
    {"to texture, bitmap read in the colour table", Run::ToTexture, ReadFault("bitmaps", 100),
        {{"Error Reading BMP File (P15)", kBitmap}, {"Error Reading BMP File (P16)", kBitmap}}},
    {"to texture, bitmap read in the pixels", Run::ToTexture, ReadFault("bitmaps", 2000), {{"Error Reading BMP File (P16)", kBitmap}}},
    {"to texture, texture write", Run::ToTexture, WriteFault(), {{"Error Writing AF File (P17)", kTexture}}},
    {"to texture, texture write after 4,096 bytes, new name", Run::ToTexture, WriteFault(4096),
        {{"Error Writing AF File (P17)", kTexture}}, false, false},
    {"to texture, texture close", Run::ToTexture, CloseFault("textures"), {{"Error Closing AF File (P17)", kTexture}}},
    {"to texture, texture close, new name", Run::ToTexture, CloseFault("textures"), {{"Error Closing AF File (P17)", kTexture}},
        false, false},
    {"to texture, bitmap close", Run::ToTexture, CloseFault("bitmaps"), {{"Error Closing BMP File (P18)", kBitmap}}, true},

    // The quick view of a click in a list: the same messages, nothing written.
    {"quick view, texture read", Run::QuickViewOfTexture, ReadFault("textures"),
        {{"Error Reading Texture File (P3)", kTexture}}},
    {"quick view, palette close", Run::QuickViewOfTexture, CloseFault("pal.bin"), {{"Error Closing PAL File (P6)", kPalette}}},
    {"quick view, bitmap read in the pixels", Run::QuickViewOfBitmap, ReadFault("bitmaps", 2000),
        {{"Error Reading BMP File (P16)", kBitmap}}},
    {"quick view, bitmap close", Run::QuickViewOfBitmap, CloseFault("bitmaps"), {{"Error Closing BMP File (P18)", kBitmap}}},

    // Drawing in the preview window; it writes nothing.
    {"drawing, texture read", Run::Draw, ReadFault("textures"), {{"Error Reading Texture File (P3-1)", kTexture}}},
    {"drawing, palette read", Run::Draw, ReadFault("pal.bin"), {{"Error Reading PAL File (P4-1)", kPalette}}},
    {"drawing, texture close", Run::Draw, CloseFault("textures"), {{"Error Closing Tex File (P5-1)", kTexture}}},
    {"drawing, palette close", Run::Draw, CloseFault("pal.bin"), {{"Error Closing PAL File (P6-1)", kPalette}}},
};

class FileFaultTest : public testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override
    {
        for (const char* sub : {"textures", "bitmaps", "app"})
            std::filesystem::create_directory(folder.Native(sub));
        folder.Write("app/pal.bin", TestPalette());
        context.PalettePath = kPalette;
    }
    // Every name in the three folders, hidden ones included: shows a temporary file left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const char* sub : {"textures", "bitmaps", "app"})
            for (const auto& entry : std::filesystem::directory_iterator(folder.Native(sub)))
                names.push_back(std::string(sub) + "/" + entry.path().filename().string());
        // directory_iterator gives entries in no fixed order, so only sorted lists can be
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
    EngineContext context;
    FakeHost host;
};

TEST_P(FileFaultTest, ReachesItsMessageWithTheSystemsWordsAndKeepsEveryGoodFile)
{
    const FaultCase& row = GetParam();
    // Decides which of the two files is the source and which the output in the checks below.
    // Drawing counts as the texture-to-bitmap direction, so an old bitmap is there to show that
    // drawing leaves it alone.
    const bool toTexture = row.run == Run::ToTexture || row.run == Run::QuickViewOfBitmap;
    const std::vector<std::uint8_t> texture = PatternTexture();
    // Built from the same pixels and palette, the two byte vectors are exact conversions of each
    // other: one serves as the source and the other as the expected output.
    const std::vector<std::uint8_t> bitmap = BitmapFile(texture, TestPalette());
    // The source, and what the output's name holds.
    folder.Write("textures/plane.xaf", toTexture ? kOldOutput : texture);
    folder.Write("bitmaps/plane.xaf.BMP", toTexture ? bitmap : kOldOutput);
    const std::string output = toTexture ? "textures/plane.xaf" : "bitmaps/plane.xaf.BMP";
    if (!row.oldOutput)
        std::filesystem::remove(folder.Native(output));
    const std::vector<std::string> namesBefore = Names();

    ImageSurface box(160, 160);
    {
        // The failure is in place only inside this block and goes away with planted, before the
        // files are read back for checking.
        const file_faults::Planted planted(row.fault);
        context.PreviewMode = row.run == Run::QuickViewOfTexture || row.run == Run::QuickViewOfBitmap;
        switch (row.run) {
        case Run::ToBitmap:
        case Run::QuickViewOfTexture:
            TextureToBmp(kTexture, "C:\\bitmaps", context, host);
            break;
        case Run::ToTexture:
        case Run::QuickViewOfBitmap:
            BmpToTexture(kBitmap, "C:\\textures", context, host);
            break;
        case Run::Draw:
            DrawTexture(kTexture, box, kPalette, host);
            break;
        }
        // Asked while planted still exists. An unreached failure stops the test here, since the
        // checks below would then say nothing about faults.
        ASSERT_TRUE(file_faults::Fired()) << "the planted failure was never reached";
    }

    std::vector<std::string> texts;
    for (const Shown& shown : row.messages)
        texts.push_back(shown.text);
    EXPECT_EQ(host.messages, texts);
    const std::string words = file_faults::SystemWords(row.fault.error);
    // The comparison above does not stop the test when the counts differ, so the shorter list
    // bounds the loop. Indexing host.messages is covered as well, because FakeHost adds one detail
    // with each message.
    for (std::size_t i = 0; i < std::min(host.details.size(), row.messages.size()); ++i) {
        const ErrorDetail& detail = host.details[i];
        EXPECT_EQ(detail.file, row.messages[i].file) << host.messages[i];
        EXPECT_EQ(detail.systemReason, words) << host.messages[i];
        EXPECT_FALSE(detail.explanation.empty()) << host.messages[i];
        if (row.explanation) {
            EXPECT_EQ(detail.explanation, row.explanation) << host.messages[i];
        }
        EXPECT_NE(DetailText(detail).find("\nThe system says: " + words + "."), std::string::npos) << DetailText(detail);
    }

    // The sources as they were; the output whole or as it was, and nothing half-written beside it.
    EXPECT_EQ(folder.Read("app/pal.bin"), TestPalette());
    EXPECT_EQ(folder.Read(toTexture ? "bitmaps/plane.xaf.BMP" : "textures/plane.xaf"), toTexture ? bitmap : texture);
    // A finished output must equal the full conversion byte for byte, even though a source failed
    // to close. Quick view and drawing rows leave written false, so there the old content must
    // survive.
    if (row.written)
        EXPECT_EQ(folder.Read(output), toTexture ? texture : bitmap);
    else if (row.oldOutput)
        EXPECT_EQ(folder.Read(output), kOldOutput);
    else
        EXPECT_FALSE(folder.Exists(output));
    std::vector<std::string> namesExpected = namesBefore;
    if (row.written && !row.oldOutput) {
        namesExpected.push_back(output);
        std::sort(namesExpected.begin(), namesExpected.end());
    }
    EXPECT_EQ(Names(), namesExpected);

    if (row.run == Run::Draw) {
        // The box starts white, so another colour at its centre shows that DrawTexture drew even
        // though a read or a close had failed.
        EXPECT_NE(box.Pixel(80, 80), 0xFFFFFFFFu) << "drawn all the same";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FileFaultTest, testing::ValuesIn(kCases),
    CaseName());

} // namespace
