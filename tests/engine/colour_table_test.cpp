// Whether a bitmap on disk carries the palette as its colour table: the
// question the window asks before converting, read from headers and table only.

#include "engine/colour_table.h"
#include "tests/engine/bitmap_builder.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// Entries are four bytes each, the fourth left 0. Blue equals the index, so no two colours are
// alike and a changed order cannot pass unseen: entry 9 is 9, 4, 246.
std::vector<std::uint8_t> Palette()
{
    std::vector<std::uint8_t> palette(1024, 0);
    for (std::size_t i = 0; i < 256; ++i) {
        palette[4 * i] = static_cast<std::uint8_t>(i);           // blue
        palette[4 * i + 1] = static_cast<std::uint8_t>(i / 2);   // green
        palette[4 * i + 2] = static_cast<std::uint8_t>(255 - i); // red
    }
    return palette;
}

// Swaps whole entries from both ends, 0 with 255 up to 127 with 128; running on to 256 would swap
// them back. Taking the palette by value leaves the caller's as it was.
std::vector<std::uint8_t> Reversed(std::vector<std::uint8_t> palette)
{
    for (std::size_t i = 0; i < 128; ++i)
        std::swap_ranges(palette.begin() + 4 * i, palette.begin() + 4 * i + 4, palette.end() - 4 * (i + 1));
    return palette;
}

} // namespace

TEST(ColourTable, ComparesOnlyTheTablesTheConversionWouldKeep)
{
    struct Row {
        const char* name;
        std::vector<std::uint8_t> file; // empty: no such file
        std::optional<PaletteComparison::Kind> expected;
    };
    const std::vector<std::uint8_t> palette = Palette();
    std::vector<std::uint8_t> cutShort = BitmapFile({}, palette);
    // 40 bytes end inside the 54 that the file header (14) and the info header (40) take.
    cutShort.resize(40);
    std::vector<std::uint8_t> oneChanged = palette;
    // Green of entry 9 goes from 4 to 68, a colour found nowhere else in the palette, so the table
    // cannot count as merely reordered.
    oneChanged[4 * 9 + 1] ^= 0x40;
    const std::vector<Row> rows{
        {"the palette itself", BitmapFile({}, palette), PaletteComparison::Kind::Same},
        {"the palette in another order", BitmapFile({}, Reversed(palette)), PaletteComparison::Kind::Reordered},
        {"one colour changed", BitmapFile({}, oneChanged), PaletteComparison::Kind::Differs},
        {"16 colours", BitmapFile({}, palette, {.coloursUsed = 16}), PaletteComparison::Kind::Fewer},
        {"refused: not 66,614 bytes", BitmapFile({}, Reversed(palette), {.sizeDelta = -10}), std::nullopt},
        {"refused: not a bitmap", BitmapFile({}, Reversed(palette), {.type = 0x5A5A}), std::nullopt},
        {"24-bit: no table to keep", BitmapFile({}, Reversed(palette), {.bitCount = 24}), std::nullopt},
        {"cut short in the headers", cutShort, std::nullopt},
        {"missing", {}, std::nullopt},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        // The previous row's file would otherwise answer for the row that has none.
        std::filesystem::remove(folder.Native("b.bmp"));
        if (!row.file.empty())
            folder.Write("b.bmp", row.file);
        const std::optional<PaletteComparison> got = CompareColourTable("C:\\b.bmp", palette);
        // Stops the test on a mismatch, since dereferencing the expected kind below needs a value
        // there.
        ASSERT_EQ(got.has_value(), row.expected.has_value()) << row.name;
        if (got) {
            EXPECT_EQ(got->kind, *row.expected) << row.name;
        }
    }
}

TEST(ColourTable, AShortPaletteReadsAsZerosAndAMissingOneAsNothing)
{
    TempFolder folder;
    // Only the first three bytes of entry 0 exist; the other 1,021 bytes must read as 0, whereas a
    // missing file gives no palette at all.
    folder.Write("pal.bin", {1, 2, 3});
    std::vector<std::uint8_t> expected(1024, 0);
    expected[0] = 1, expected[1] = 2, expected[2] = 3;
    EXPECT_EQ(ReadPaletteToCompare("C:\\pal.bin"), expected);
    EXPECT_EQ(ReadPaletteToCompare("C:\\none.bin"), std::nullopt);
}
