/*
 * Checks how pictures become textures by matching their colours to a 256-entry palette. The
 * matcher comes first, tested by small tables and against a plain search of all entries, then the
 * remapping of pictures built in memory, then RemapConversion, which reads the files, has the
 * picture decoded, remaps, writes and reports. That last part uses a decoder that returns a
 * prepared picture, so the bytes of the picture file play no part. Palettes hold four bytes to an
 * entry in the order blue, green, red, reserved, while colours are numbers written 0xRRGGBB.
 */
#include "engine/remap.h"
#include "engine/remap_conversion.h"

#include "tests/engine/fake_host.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace {

// Palette entries as 0xRRGGBB; entries not given repeat the first.
std::vector<std::uint8_t> PaletteOf(std::initializer_list<Rgb> colours)
{
    std::vector<std::uint8_t> bytes(kPaletteBytes);
    std::vector<Rgb> entries(colours);
    // The first colour fills the unused entries, so the list must not be empty. In the small
    // palette below that makes entries 9 to 255 black, like entry 0.
    entries.resize(256, entries.front());
    for (std::size_t i = 0; i < 256; ++i) {
        bytes[4 * i] = entries[i] & 0xFF;
        bytes[4 * i + 1] = (entries[i] >> 8) & 0xFF;
        bytes[4 * i + 2] = (entries[i] >> 16) & 0xFF;
        bytes[4 * i + 3] = 0;
    }
    return bytes;
}

std::span<const std::uint8_t, kPaletteBytes> Fixed(const std::vector<std::uint8_t>& palette)
{
    // The length is promised here and not checked, so the vector must hold at least 1,024 bytes.
    // The span points into the vector, which has to outlive it.
    return std::span<const std::uint8_t, kPaletteBytes>(palette.data(), kPaletteBytes);
}

// Black, white, red, blue, green, grey, two greens as near as each other to
// 0x646464, and a second white at 8.
const std::vector<std::uint8_t> kSmallPalette = PaletteOf({0x000000, 0xFFFFFF, 0xC80000, 0x0000C8, 0x00A000,
    0x808080, 0x645A64, 0x646E64, 0xFFFFFF});

TEST(PaletteMatcherTest, ExactColoursKeepThePreferredIndexWhereItHoldsTheColour)
{
    // preferred is a hint, with -1 for none, and it wins only when that entry holds the very
    // colour asked for. Index 200 is one of the entries filled with black, so it beats index 0.
    struct Row {
        const char* name;
        Rgb colour;
        int preferred;
        int expected;
    } rows[] = {
        {"a colour held once", 0xC80000, -1, 2},
        {"held twice, no preference: the lowest index", 0xFFFFFF, -1, 1},
        {"held twice, preferred is one of them", 0xFFFFFF, 8, 8},
        {"preferred holds another colour", 0xFFFFFF, 2, 1},
        {"alpha is ignored", 0x800000C8, -1, 3},
        {"black, first entry and every unset one", 0x000000, 200, 200},
    };
    PaletteMatcher matcher(Fixed(kSmallPalette));
    for (const Row& row : rows) {
        // Starts at the wrong value, so the test also fails if IndexOf leaves it unset.
        bool exact = false;
        EXPECT_EQ(matcher.IndexOf(row.colour, row.preferred, exact), row.expected) << row.name;
        EXPECT_TRUE(exact) << row.name;
    }
}

TEST(PaletteMatcherTest, OtherColoursTakeTheNearestByWeightedDistance)
{
    // 0x646464 lies 10 green levels from both entry 6 (0x645A64) and entry 7 (0x646E64), so the
    // tie goes to 6.
    struct Row {
        const char* name;
        Rgb colour;
        int expected;
    } rows[] = {
        {"near white", 0xFAFAFA, 1},
        {"dark red", 0xBE0A0A, 2},
        {"dark blue", 0x0A0ABE, 3},
        {"equally near two entries: the lower index", 0x646464, 6},
    };
    PaletteMatcher matcher(Fixed(kSmallPalette));
    for (int pass = 0; pass < 2; ++pass) { // the second pass answers from cells already filled
        for (const Row& row : rows) {
            bool exact = true;
            // The preferred index 1 must have no pull on colours off the palette: dark red still
            // takes 2.
            EXPECT_EQ(matcher.IndexOf(row.colour, 1, exact), row.expected) << row.name << ", pass " << pass;
            EXPECT_FALSE(exact) << row.name;
        }
    }
}

TEST(PaletteMatcherTest, DistanceIsWeightedNotPlainRgb)
{
    // A dark teal is as far from black as from grey in plain RGB distance
    // (96, 48, 48 against 32, 80, 80); weighted, green decides for grey.
    const std::vector<std::uint8_t> blackAndGrey = PaletteOf({0x000000, 0x808080});
    PaletteMatcher matcher(Fixed(blackAndGrey));
    bool exact = true;
    // Squared and summed without weights, both distances come to 13,824, and such a tie would give
    // index 0. Only a weighted distance can yield 1.
    EXPECT_EQ(matcher.IndexOf(0x205050, -1, exact), 1);

    EXPECT_EQ(PaletteMatcher::Distance(0x123456, 0x123456), 0u);
    EXPECT_EQ(PaletteMatcher::Distance(0x102030, 0xF0E0D0), PaletteMatcher::Distance(0xF0E0D0, 0x102030));
    // Even the smallest difference must measure above zero, or a colour off the palette could pass
    // for one on it.
    EXPECT_GT(PaletteMatcher::Distance(0x000000, 0x000001), 0u);
    // Green weighs most: one step of green is farther than one of blue or red.
    EXPECT_GT(PaletteMatcher::Distance(0, 0x000100), PaletteMatcher::Distance(0, 0x010000));
    EXPECT_GT(PaletteMatcher::Distance(0, 0x000100), PaletteMatcher::Distance(0, 0x000001));
}

Rgb EntryColour(const std::vector<std::uint8_t>& palette, std::size_t i)
{
    return (Rgb{palette[4 * i + 2]} << 16) | (Rgb{palette[4 * i + 1]} << 8) | palette[4 * i];
}

// What the matcher must answer for a colour off the palette: every entry
// measured, the lowest index of the nearest.
std::uint8_t PlainNearest(const std::vector<std::uint8_t>& palette, Rgb colour)
{
    // Starting at the largest value lets entry 0 take the lead, and the strict comparison below
    // keeps the earlier entry on a tie. Distances come from the matcher's own function, so this
    // checks its search and not its weights.
    std::uint32_t best = UINT32_MAX;
    std::uint8_t bestIndex = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t distance = PaletteMatcher::Distance(colour, EntryColour(palette, i));
        if (distance < best) {
            best = distance;
            bestIndex = static_cast<std::uint8_t>(i);
        }
    }
    return bestIndex;
}

std::vector<std::uint8_t> PaletteMadeBy(const std::function<Rgb(int)>& colourOf)
{
    std::vector<std::uint8_t> bytes(kPaletteBytes);
    // Entries are asked for in rising order, which keeps a source with state, such as the random
    // one, repeatable. The fourth byte of an entry stays zero from the vector.
    for (int i = 0; i < 256; ++i) {
        const Rgb colour = colourOf(i);
        bytes[4 * i] = colour & 0xFF;
        bytes[4 * i + 1] = (colour >> 8) & 0xFF;
        bytes[4 * i + 2] = (colour >> 16) & 0xFF;
    }
    return bytes;
}

std::vector<std::uint8_t> SamplePalette()
{
    std::ifstream file(std::filesystem::absolute(QUILLMARSH_SAMPLES) / "pal.bin", std::ios::binary);
    // A sample file that cannot be opened gives an empty vector here, which the size check in the
    // test catches.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// A colour with each level held to 0..255.
Rgb ClampedColour(int r, int g, int b)
{
    // Clamping has to come before the conversion to unsigned: a level of 2 with noise of -3 gives
    // -1, which would otherwise spill ones into the other channels.
    const auto level = [](int v) { return static_cast<Rgb>(std::clamp(v, 0, 255)); };
    return level(r) << 16 | level(g) << 8 | level(b);
}

TEST(PaletteMatcherTest, NearestColoursAreThoseOfThePlainSearchOfEveryEntry)
{
    // The fixed seed gives the same sequence on each run, so a failure can be repeated. The random
    // palette and the test colours draw from this one generator, so adding or moving a row can
    // change the colours that follow.
    std::mt19937 random(20240611);
    const auto anyColour = [&random](int) { return static_cast<Rgb>(random() & 0xFFFFFF); };
    struct Row {
        const char* name;
        std::vector<std::uint8_t> palette;
    } rows[] = {
        {"the sample palette", SamplePalette()},
        {"random colours", PaletteMadeBy(anyColour)},
        // Each colour twice (i and i + 128) on a lattice whose midway planes
        // are equally near two entries that differ in green or blue alone.
        {"repeated colours and ties", PaletteMadeBy([](int i) {
             // Red takes 4 levels, green 8 and blue 4, which makes 128 different colours; j = 127,
             // for example, gives 240, 232 and 208. As i and i + 128 share j, even exact colours
             // have two candidates.
             const Rgb j = static_cast<Rgb>(i % 128);
             return ((j & 3) * 80) << 16 | ((j >> 2 & 7) * 32 + 8) << 8 | ((j >> 5) * 64 + 16);
         })},
        {"greys only", PaletteMadeBy([](int i) { return static_cast<Rgb>(((i * 37) & 0xFF) * 0x010101); })},
        {"all entries equal", PaletteMadeBy([](int) { return Rgb{0x7F3A10}; })},
        // Every entry within 8 levels: every list is long, past what fine cells keep.
        {"crowded into a small box", PaletteMadeBy([](int i) {
             // Red and green add 0 to 7 and blue adds 0 to 3, so the 8 x 8 x 4 = 256 entries all
             // differ.
             return static_cast<Rgb>(0x604020 + ((i & 7) << 16) + ((i >> 3 & 7) << 8) + (i >> 6));
         })},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(row.palette.size(), kPaletteBytes) << row.name;
        PaletteMatcher matcher(Fixed(row.palette));

        // A million colours from all over RGB, then a picture of palette
        // colours with noise of up to 3 levels on each channel, some pixels
        // repeating the colour on their left.
        std::vector<Rgb> colours(1000000);
        for (Rgb& colour : colours)
            colour = static_cast<Rgb>(random()) | 0xFF000000; // alpha is ignored
        std::uniform_int_distribution<int> noise(-3, 3);
        for (std::size_t i = 0; i < kTextureBytes; ++i) {
            // 7 and 256 share no factor, so the chosen entry runs through all 256 before it
            // repeats, in scattered order.
            const std::uint8_t* entry = &row.palette[4 * (i * 7 % 256)];
            colours.push_back(i % 3 == 2 ? colours.back()
                                         : ClampedColour(entry[2] + noise(random), entry[1] + noise(random),
                                             entry[0] + noise(random)));
        }

        std::vector<std::uint8_t> indices(colours.size());
        const std::size_t moved = matcher.IndicesOf(colours.data(), colours.size(), indices.data());
        std::size_t differ = 0, offPalette = 0;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const Rgb colour = colours[i] & 0xFFFFFF;
            const std::uint8_t expected = PlainNearest(row.palette, colour);
            // A colour on the palette has distance 0 to its entry, so a nearest entry of another
            // colour means the pixel moved. IndicesOf must return this same count.
            offPalette += EntryColour(row.palette, expected) != colour;
            // The count goes up on any mismatch, but only the first three are printed, so a broken
            // matcher does not flood the log.
            if (indices[i] != expected && differ++ < 3) {
                ADD_FAILURE() << row.name << ": colour " << std::hex << colour << std::dec << " took "
                              << int{indices[i]} << ", not " << int{expected};
            }
        }
        EXPECT_EQ(differ, 0u) << row.name;
        EXPECT_EQ(moved, offPalette) << row.name;
    }
}

// Picture pixel (x, y), top row first, for a texture stored bottom row first.
std::size_t TextureOffset(int x, int y)
{
    // Pixel (0, 0) lands at 255 * 256 = 65,280 and pixel (0, 255) at 0.
    return static_cast<std::size_t>(255 - y) * 256 + static_cast<std::size_t>(x);
}

TEST(RemapToTextureTest, AnIndexedPictureInAnotherPaletteOrderComesBackToThePalettesIndices)
{
    const std::vector<std::uint8_t> palette = TestPalette();
    PaletteMatcher matcher(Fixed(palette));
    // The picture's table is the palette reversed; pixel (x, y) uses table entry (x + y) % 256.
    DecodedPicture picture{.width = 256, .height = 256, .indices = std::vector<std::uint8_t>(kTextureBytes)};
    // Table entry k holds the colour of palette entry 255 - k, and the palette's colours all
    // differ, so a pixel using k must come out as 255 - k. Pixel (7, 1) uses 8 and becomes 247.
    for (int i = 0; i < 256; ++i)
        picture.colourTable.push_back(TestPaletteColour(static_cast<std::uint8_t>(255 - i)));
    // The sum runs up to 510 and the cast keeps its low eight bits: pixel (255, 255) uses 254 and
    // becomes 1.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            picture.indices[static_cast<std::size_t>(y) * 256 + x] = static_cast<std::uint8_t>(x + y);

    std::vector<std::uint8_t> texture(kTextureBytes);
    EXPECT_EQ(RemapToTexture(picture, matcher, std::span<std::uint8_t, kTextureBytes>(texture)), 0u);
    for (int y : {0, 1, 128, 255})
        for (int x : {0, 7, 255})
            EXPECT_EQ(texture[TextureOffset(x, y)], 255 - static_cast<std::uint8_t>(x + y)) << x << ", " << y;
}

TEST(RemapToTextureTest, MovedPixelsAreCountedInBothKindsOfPicture)
{
    PaletteMatcher matcher(Fixed(kSmallPalette));
    // Indexed: a short table of white, off-white and red; index 5 lies past the table (black).
    DecodedPicture indexed{.width = 256, .height = 256, .colourTable = {0xFFFFFF, 0xFAFAFA, 0xC80000},
        .indices = std::vector<std::uint8_t>(kTextureBytes, 0)};
    indexed.indices[0] = 1; // top-left: off-white, moved to white
    indexed.indices[1] = 2;
    indexed.indices[2] = 5;
    // True colour: white with one off-white and one translucent red pixel.
    DecodedPicture rgb{.width = 256, .height = 256, .rgb = std::vector<Rgb>(kTextureBytes, 0xFFFFFFFF)};
    rgb.rgb[256 * 255] = 0xFFFAFAFA; // bottom-left
    rgb.rgb[256 * 255 + 1] = 0x40C80000;

    std::vector<std::uint8_t> texture(kTextureBytes);
    const auto out = std::span<std::uint8_t, kTextureBytes>(texture);
    // Only the off-white pixel counts as moved. The index past the table reads as black, which the
    // palette holds exactly at 0, and white and red are there too.
    EXPECT_EQ(RemapToTexture(indexed, matcher, out), 1u);
    EXPECT_EQ(texture[TextureOffset(0, 0)], 1);
    EXPECT_EQ(texture[TextureOffset(1, 0)], 2);
    EXPECT_EQ(texture[TextureOffset(2, 0)], 0);
    EXPECT_EQ(texture[TextureOffset(3, 0)], 1);  // index 0, white, held at 1 and 8: the lower
    EXPECT_EQ(texture[TextureOffset(0, 255)], 1);

    // Alpha plays no part in matching: the translucent red is found exactly at index 2, which
    // leaves the off-white pixel as the one that moved.
    EXPECT_EQ(RemapToTexture(rgb, matcher, out), 1u);
    EXPECT_EQ(texture[TextureOffset(0, 255)], 1);
    EXPECT_EQ(texture[TextureOffset(1, 255)], 2);
    EXPECT_EQ(texture[TextureOffset(5, 9)], 1);
}

TEST(RemapToTextureTest, FullyTransparentPixelsAreCountedByTheIndexTheyTook)
{
    PaletteMatcher matcher(Fixed(kSmallPalette));
    std::vector<std::uint8_t> texture(kTextureBytes);
    const auto out = std::span<std::uint8_t, kTextureBytes>(texture);

    // True colour, opaque red but for three transparent whites, a transparent
    // red and an almost transparent white, which is not counted.
    DecodedPicture rgb{.width = 256, .height = 256, .rgb = std::vector<Rgb>(kTextureBytes, 0xFFC80000)};
    for (const std::size_t at : {0u, 300u, 65535u})
        rgb.rgb[at] = 0x00FFFFFF;
    rgb.rgb[5] = 0x00C80000;
    rgb.rgb[6] = 0x01FFFFFF;
    // FindTransparentPixels takes the indices from out, so the picture has to be remapped first.
    RemapToTexture(rgb, matcher, out);
    EXPECT_EQ(FindTransparentPixels(rgb, out).count, 0u) << "a picture without alpha has none";
    rgb.alpha = true;
    TransparentPixels found = FindTransparentPixels(rgb, out);
    // Three whites at index 1 and one red at index 2; the white with alpha 1 is left out.
    EXPECT_EQ(found.count, 4u);
    EXPECT_EQ(found.byIndex[1], 3u);
    EXPECT_EQ(found.byIndex[2], 1u);

    // Indexed: entry 1 is transparent black; index 7 lies past the table and reads as opaque black.
    DecodedPicture indexed{.width = 256, .height = 256, .colourTable = {0xFFFFFFFF, 0x00000000, 0x80C80000},
        .indices = std::vector<std::uint8_t>(kTextureBytes, 0), .alpha = true};
    std::fill_n(indexed.indices.begin() + 1000, 10, std::uint8_t{1});
    indexed.indices[2000] = 7;
    indexed.indices[2001] = 2;
    RemapToTexture(indexed, matcher, out);
    found = FindTransparentPixels(indexed, out);
    // Only the ten pixels using entry 1 count. Entry 2 has alpha 0x80, and the opaque black read
    // for index 7 also lands on palette index 0 without adding to its count.
    EXPECT_EQ(found.count, 10u);
    EXPECT_EQ(found.byIndex[0], 10u);
}

// Hands out a fixed picture, or a failure, whatever the file holds.
class FakeDecoder : public PictureDecoder {
public:
    DecodedPicture picture;
    std::optional<std::string> failure;
    std::vector<std::size_t> sizesSeen;

    std::optional<std::string> Decode(std::span<const std::uint8_t> file, DecodedPicture& into) override
    {
        // The length is kept so that a test can tell whether the whole file was handed over, and
        // how many times.
        sizesSeen.push_back(file.size());
        if (failure)
            return failure;
        into = picture;
        return std::nullopt;
    }
};

class RemapConversionTest : public testing::Test {
protected:
    RemapConversionTest()
    {
        folder.Write("pal.bin", kSmallPalette);
        folder.Write("in.png", std::vector<std::uint8_t>(200000, 7)); // past several read chunks
        std::filesystem::create_directory(folder.Native("tex"));
        // Red everywhere but for one bluish pixel off the palette, so a conversion gives index 2
        // throughout with a single 3 and reports one moved pixel. The alpha byte of these colours
        // is zero, but the picture's alpha flag is not set, so nothing counts as transparent.
        decoder.picture = {.width = 256, .height = 256, .rgb = std::vector<Rgb>(kTextureBytes, 0xC80000)};
        decoder.picture.rgb[0] = 0x0A0ABE;
        context.PalettePath = "C:\\pal.bin";
    }
    TempFolder folder;
    FakeDecoder decoder;
    FakeHost host;
    EngineContext context;
};

TEST_F(RemapConversionTest, WritesTheRemappedTextureUnderTheBitmapsDefaultName)
{
    RemapConversion conversion(decoder);
    const RemapOutcome outcome = conversion.Convert("C:\\in.png", "C:\\tex", context, host);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.movedPixels, 1u);
    ASSERT_EQ(decoder.sizesSeen, std::vector<std::size_t>{200000});
    std::vector<std::uint8_t> expected(kTextureBytes, 2);
    expected[TextureOffset(0, 0)] = 3;
    EXPECT_EQ(folder.Read("tex/in.png"), expected);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(host.QuickViewDrawn());
    EXPECT_EQ(host.events, (std::vector<std::string>{"written C:\\tex\\in.png", "refresh textures"}));
}

TEST_F(RemapConversionTest, EachProblemIsOneMessageAndWritesNothing)
{
    struct Row {
        const char* name;
        std::string picture;
        std::string palette;
        std::optional<std::string> decodeFailure;
        int width;
        std::string message;
    } rows[] = {
        {"missing picture", "C:\\gone.png", "C:\\pal.bin", {}, 256, "Cannot open this picture file"},
        {"missing palette", "C:\\in.png", "C:\\none.bin", {}, 256,
            "Cannot read the palette C:\\none.bin: colours cannot be matched without it"},
        {"undecodable", "C:\\in.png", "C:\\pal.bin", "Unsupported image format", 256,
            "Cannot read this picture: Unsupported image format"},
        {"wrong size", "C:\\in.png", "C:\\pal.bin", {}, 512, "The picture is 512 x 256 pixels; a texture is 256 x 256"},
    };
    for (const Row& row : rows) {
        FakeHost rowHost;
        decoder.failure = row.decodeFailure;
        decoder.picture.width = row.width;
        context.PalettePath = row.palette;
        // A new conversion and a new host for each row keep the palette or messages of one row
        // from reaching the next.
        RemapConversion conversion(decoder);
        EXPECT_FALSE(conversion.Convert(row.picture, "C:\\tex", context, rowHost).written) << row.name;
        EXPECT_EQ(rowHost.messages, std::vector<std::string>{row.message}) << row.name;
        EXPECT_FALSE(rowHost.QuickViewDrawn()) << row.name;
        // The three names are the fixture's pal.bin, in.png and tex, so a temporary file left
        // beside them would show as well.
        EXPECT_TRUE(folder.Names().size() == 3 && !folder.Exists("tex/in.png")) << row.name;
    }
}

TEST_F(RemapConversionTest, ABatchReadsAWholePaletteOnceAndAShortOneEveryTime)
{
    RemapConversion conversion(decoder);
    ASSERT_TRUE(conversion.Convert("C:\\in.png", "C:\\tex", context, host).written);
    std::filesystem::remove(folder.Native("pal.bin"));
    EXPECT_TRUE(conversion.Convert("C:\\in.png", "C:\\tex", context, host).written) << "kept from the first picture";

    // Ten bytes cut the red entry short, so every pixel moves.
    folder.Write("short.bin", std::vector<std::uint8_t>(kSmallPalette.begin(), kSmallPalette.begin() + 10));
    context.PalettePath = "C:\\short.bin";
    EXPECT_EQ(conversion.Convert("C:\\in.png", "C:\\tex", context, host).movedPixels, kTextureBytes);
    // Removing the short file shows that it was not kept: the next conversion has to read it again
    // and fails.
    std::filesystem::remove(folder.Native("short.bin"));
    FakeHost again;
    EXPECT_FALSE(conversion.Convert("C:\\in.png", "C:\\tex", context, again).written);
    EXPECT_EQ(again.messages,
        std::vector<std::string>{"Cannot read the palette C:\\short.bin: colours cannot be matched without it"});
}

TEST_F(RemapConversionTest, MovedAndTransparentPixelsAndTheLibrarysWordsAreWarnedOfInThatOrder)
{
    decoder.picture.alpha = true;
    decoder.picture.rgb.assign(kTextureBytes, 0xFFC80000);
    // Only this pixel lacks an exact palette colour. The transparent white and black are on the
    // palette at 1 and 0, so they count as transparent but not as moved.
    decoder.picture.rgb[0] = 0xFF0A0ABE;            // moved to blue
    decoder.picture.rgb[1] = 0x00FFFFFF;            // transparent white
    decoder.picture.rgb[2] = 0x00FFFFFF;
    decoder.picture.rgb[3] = 0x00000000;            // transparent black
    decoder.picture.decoderNotes = "libpng warning: iCCP: known incorrect sRGB profile";
    RemapConversion conversion(decoder);
    const RemapOutcome outcome = conversion.Convert("C:\\in.png", "C:\\tex", context, host);
    ASSERT_TRUE(outcome.written);
    EXPECT_EQ(RemapWarnings(outcome), (std::vector<std::string>{
        "1 of 65536 pixels had no exact colour in the palette and took the nearest one",
        "3 pixels are fully transparent; they took the colour under them, palette index 1 (#FFFFFF) for 2 of them "
        "and 1 other palette colour for the rest",
        "the image library said: libpng warning: iCCP: known incorrect sRGB profile"}));

    // One transparent white is left, which calls for the singular wording and drops the clause
    // about other colours.
    decoder.picture.rgb[3] = 0xFFC80000;
    decoder.picture.rgb[2] = 0xFFC80000;
    decoder.picture.decoderNotes.clear();
    EXPECT_EQ(RemapWarnings(conversion.Convert("C:\\in.png", "C:\\tex", context, host)), (std::vector<std::string>{
        "1 of 65536 pixels had no exact colour in the palette and took the nearest one",
        "1 pixel is fully transparent; it took the colour under it, palette index 1 (#FFFFFF)"}));
    // Pixel 1 keeps its zero alpha, but with the flag off only the moved-pixel warning remains.
    decoder.picture.alpha = false;
    EXPECT_EQ(RemapWarnings(conversion.Convert("C:\\in.png", "C:\\tex", context, host)).size(), 1u);
}

TEST_F(RemapConversionTest, APaletteLoadedBeforeTheBatchSaysWhyItCannotBeRead)
{
    RemapConversion conversion(decoder);
    std::string whyNot;
    EXPECT_FALSE(conversion.LoadPalette("C:\\none.bin", whyNot));
    EXPECT_FALSE(whyNot.empty());
    folder.Write("short.bin", std::vector<std::uint8_t>(kSmallPalette.begin(), kSmallPalette.begin() + 10));
    // A short palette still loads, and the result is its byte count, so a caller can tell it from
    // a full one. The empty result is for a file that cannot be read.
    EXPECT_EQ(conversion.LoadPalette("C:\\short.bin", whyNot), std::optional<std::size_t>(10));
    EXPECT_EQ(conversion.LoadPalette("C:\\pal.bin", whyNot), std::optional<std::size_t>(kPaletteBytes));
}

TEST_F(RemapConversionTest, NeverReplacesThePictureItselfAndWritesNothingInPreview)
{
    RemapConversion conversion(decoder);
    // The default output name is the picture's own, so writing to the folder it sits in would
    // overwrite the source.
    EXPECT_FALSE(conversion.Convert("C:\\in.png", "C:\\", context, host).written);
    EXPECT_EQ(host.messages, std::vector<std::string>{"Error Writing AF File (P17)"});
    EXPECT_EQ(folder.Read("in.png"), std::vector<std::uint8_t>(200000, 7));

    FakeHost previewHost;
    context.PreviewMode = true;
    // A preview draws its result but reports written as false because no file is made, so false
    // alone does not mean that the conversion failed.
    EXPECT_FALSE(conversion.Convert("C:\\in.png", "C:\\tex", context, previewHost).written);
    EXPECT_TRUE(previewHost.QuickViewDrawn());
    EXPECT_FALSE(folder.Exists("tex/in.png"));
}

} // namespace
