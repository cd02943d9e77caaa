// A batch keeps one set of buffers for all its files. Each conversion through
// them must come out exactly as from fresh buffers, whatever came before: the
// same file, the same messages and warnings, the same quick view. Only a
// palette read whole is kept, for the files after it.

#include "engine/bmp_to_texture.h"
#include "engine/texture_to_bmp.h"
#include "tests/engine/fake_host.h"
#include "tests/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Conversion = void (*)(const std::string&, const std::string&, const EngineContext&, ConversionHost&);
using ConversionWith = void (*)(ConversionBuffers&, const std::string&, const std::string&, const EngineContext&,
    ConversionHost&);

// A standard texture bitmap of `pixels` and `colours`, height negative for
// top-down, cut to `length` bytes when given.
Bytes Bitmap(const Bytes& pixels, const Bytes& colours, std::int32_t height = 256,
    std::optional<std::size_t> length = std::nullopt)
{
    Bytes bytes(54, 0);
    const auto put = [&bytes](std::size_t at, std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(0, 0x4D42, 2);                        // "BM"
    put(2, 66614, 4);                         // bfSize
    put(10, 1078, 4);                         // bfOffBits
    put(14, 40, 4);                           // biSize
    put(18, 256, 4);                          // biWidth
    put(22, static_cast<std::uint32_t>(height), 4); // biHeight
    put(26, 1, 2);                            // biPlanes
    put(28, 8, 2);                            // biBitCount
    put(46, 256, 4);                          // biClrUsed
    bytes.insert(bytes.end(), colours.begin(), colours.end());
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    bytes.resize(length.value_or(bytes.size()));
    return bytes;
}

Bytes Filled(std::size_t size, std::uint8_t value) { return Bytes(size, value); }

// One file of a conversion's input: its bytes, or nothing for a missing file.
struct Input {
    std::optional<Bytes> source{};
    std::optional<Bytes> palette{}; // to-bmp only
};

struct Row {
    const char* name;
    Input before; // converted first, through the shared buffers
    Input after;  // then this, through them and through fresh ones
};

class ReusedBuffers : public testing::Test {
protected:
    // Converts `row.after` once after `row.before` through one set of buffers
    // and once through fresh ones, each into a folder of its own, and expects
    // the same of both.
    void ExpectSameAsFresh(const Row& row, const std::string& sourceName, ConversionWith reused, Conversion fresh)
    {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(folder.Native("Out"));
        std::filesystem::create_directories(folder.Native("Out/reused"));
        std::filesystem::create_directories(folder.Native("Out/fresh"));
        EngineContext context;
        context.PalettePath = "C:\\pal.bin";
        const std::string source = "C:\\" + sourceName;
        const auto place = [&](const Input& input) {
            std::filesystem::remove(folder.Native(sourceName));
            std::filesystem::remove(folder.Native("pal.bin"));
            if (input.source)
                folder.Write(sourceName, *input.source);
            if (input.palette)
                folder.Write("pal.bin", *input.palette);
        };

        ConversionBuffers buffers;
        FakeHost first;
        place(row.before);
        reused(buffers, source, "C:\\Out\\reused", context, first);
        std::filesystem::remove_all(folder.Native("Out/reused"));
        std::filesystem::create_directories(folder.Native("Out/reused"));

        place(row.after);
        FakeHost again;
        FakeHost anew;
        reused(buffers, source, "C:\\Out\\reused", context, again);
        fresh(source, "C:\\Out\\fresh", context, anew);

        EXPECT_EQ(again.messages, anew.messages);
        EXPECT_EQ(again.warnings, anew.warnings);
        EXPECT_EQ(Outputs("Out/reused"), Outputs("Out/fresh"));
        EXPECT_EQ(again.QuickViewDrawn(), anew.QuickViewDrawn());
        int differing = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                differing += again.quickView.Pixel(x, y) != anew.quickView.Pixel(x, y);
        EXPECT_EQ(differing, 0) << "quick view pixels differ";
    }

    // Every file in `relative`, by name, with its bytes.
    std::vector<std::pair<std::string, Bytes>> Outputs(const std::string& relative) const
    {
        std::vector<std::pair<std::string, Bytes>> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Native(relative))) {
            const std::string name = entry.path().filename().string();
            files.emplace_back(name, folder.Read(relative + "/" + name));
        }
        std::sort(files.begin(), files.end());
        return files;
    }

    TempFolder folder;
};

TEST_F(ReusedBuffers, TextureToBmpKeepsNothingOfTheFileBefore)
{
    const Bytes texture = PatternTexture();
    const Bytes palette = TestPalette();
    const Row rows[] = {
        {"a short texture after a whole one", {texture, palette}, {PatternTexture(1000), palette}},
        {"an empty texture after a whole one", {texture, palette}, {Bytes{}, palette}},
        {"a missing texture after a whole one", {texture, palette}, {std::nullopt, palette}},
        {"a whole palette after a short one", {texture, Filled(10, 0x33)}, {texture, palette}},
        {"a whole texture after a failed one", {std::nullopt, std::nullopt}, {texture, palette}},
    };
    for (const Row& row : rows)
        ExpectSameAsFresh(row, "plane.xaf", TextureToBmpWith, TextureToBmp);
}

TEST_F(ReusedBuffers, TextureToBmpReadsABatchsPaletteOnce)
{
    // Once read whole, the palette is not read again for that path: a change
    // to the file meanwhile, even its removal, does not reach the batch.
    const Bytes palette = TestPalette();
    folder.Write("plane.xaf", PatternTexture());
    folder.Write("pal.bin", palette);
    folder.Write("other.pal", Filled(1024, 0x22));
    EngineContext context;
    context.PalettePath = "C:\\pal.bin";
    ConversionBuffers buffers;
    FakeHost first;
    TextureToBmpWith(buffers, "C:\\plane.xaf", "C:\\", context, first);
    const Bytes written = folder.Read("plane.xaf.BMP");
    ASSERT_EQ(Bytes(written.begin() + 54, written.begin() + 54 + 1024), palette);

    std::filesystem::remove(folder.Native("pal.bin"));
    FakeHost second;
    TextureToBmpWith(buffers, "C:\\plane.xaf", "C:\\", context, second);
    EXPECT_TRUE(second.messages.empty());
    EXPECT_EQ(folder.Read("plane.xaf.BMP"), written);

    // Another palette's path is read.
    context.PalettePath = "C:\\other.pal";
    FakeHost third;
    TextureToBmpWith(buffers, "C:\\plane.xaf", "C:\\", context, third);
    const Bytes other = folder.Read("plane.xaf.BMP");
    EXPECT_EQ(Bytes(other.begin() + 54, other.begin() + 54 + 1024), Filled(1024, 0x22));
}

TEST_F(ReusedBuffers, BmpToTextureKeepsNothingOfTheFileBefore)
{
    const Bytes whole = Bitmap(PatternTexture(), TestPalette());
    const Bytes topDown = Bitmap(PatternTexture(), TestPalette(), -256);
    const Row rows[] = {
        {"a bitmap cut inside its pixels after a whole one", {whole}, {Bitmap(PatternTexture(), TestPalette(), 256, 3000)}},
        {"a bitmap cut inside its colour table after a whole one", {whole}, {Bitmap(PatternTexture(), TestPalette(), 256, 500)}},
        {"a bitmap cut after its file header after a whole one", {whole}, {Bitmap(PatternTexture(), TestPalette(), 256, 20)}},
        {"a refused bitmap after a whole one", {whole}, {Filled(66614, 0x41)}},
        {"a missing bitmap after a whole one", {whole}, {std::nullopt}},
        {"a bottom-up bitmap after a top-down one", {topDown}, {whole}},
        {"a top-down bitmap cut short after a top-down one", {topDown}, {Bitmap(PatternTexture(), TestPalette(), -256, 40000)}},
        {"a whole bitmap after a refused one", {Filled(100, 0x42)}, {whole}},
    };
    for (const Row& row : rows)
        ExpectSameAsFresh(row, "plane.xaf.BMP", BmpToTextureWith, BmpToTexture);
}

// A batch expects its next output's name free after a new file and taken
// after a replaced one, and looks at the name first or only when it turns out
// taken. Either way each output comes out as if converted alone: a replaced
// file keeps its permissions, a read-only one is refused, a source that would
// be its own output is left alone.
TEST_F(ReusedBuffers, EachOutputComesOutAsIfAloneWhateverTheNamesBefore)
{
    namespace fs = std::filesystem;
    using Perms = fs::perms;
    const Perms readOnly = Perms::owner_read | Perms::group_read | Perms::others_read;
    struct Source {
        std::string name;
        std::optional<Perms> existing; // an output of that name exists, with these permissions
    };
    struct Batch {
        const char* what;
        ConversionWith reused;
        Conversion fresh;
        std::vector<Source> sources;
    };
    const Batch batches[] = {
        {"to-bmp", TextureToBmpWith, TextureToBmp,
            {{"a.xaf", {}}, {"b.xaf", Perms::owner_read | Perms::owner_write | Perms::group_read}, {"c.xaf", readOnly},
                {"d.xaf", {}}, {"e.xaf", Perms::owner_read | Perms::owner_write}, {"f.xaf", {}}}},
        // plane.BMP converts to plane.BMP: into its own folder here, its own name.
        {"to-texture", BmpToTextureWith, BmpToTexture, {{"new.xaf.BMP", {}}, {"plane.BMP", {}}, {"old.xaf.BMP", readOnly}}},
    };
    EngineContext context;
    context.PalettePath = "C:\\pal.bin";
    folder.Write("pal.bin", TestPalette());
    const Bytes bitmap = Bitmap(PatternTexture(), TestPalette());

    struct Result {
        std::vector<std::vector<std::string>> messages; // per source
        std::vector<std::pair<std::string, Bytes>> files;
        std::vector<Perms> permissions;
    };
    for (const Batch& batch : batches) {
        SCOPED_TRACE(batch.what);
        const bool toBmp = batch.reused == TextureToBmpWith;
        const auto convert = [&](bool reuse) {
            // Windows removes no read-only file: the last case's outputs are made writable first.
            if (fs::exists(folder.Native("Out")))
                for (const fs::directory_entry& entry : fs::directory_iterator(folder.Native("Out")))
                    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
            fs::remove_all(folder.Native("Out"));
            fs::create_directories(folder.Native("Out"));
            for (const Source& source : batch.sources) {
                folder.Write("Out/" + source.name, toBmp ? PatternTexture() : bitmap);
                const std::string output = toBmp ? source.name + ".BMP" : source.name.substr(0, source.name.rfind(".BMP"));
                if (source.existing && output != source.name) {
                    folder.Write("Out/" + output, Filled(10, 0x55));
                    fs::permissions(folder.Native("Out/" + output), *source.existing);
                }
            }
            Result result;
            ConversionBuffers buffers;
            for (const Source& source : batch.sources) {
                FakeHost host;
                const std::string path = "C:\\Out\\" + source.name;
                if (reuse)
                    batch.reused(buffers, path, "C:\\Out", context, host);
                else
                    batch.fresh(path, "C:\\Out", context, host);
                result.messages.push_back(host.messages);
            }
            result.files = Outputs("Out");
            for (const auto& [name, bytes] : result.files)
                result.permissions.push_back(fs::status(folder.Native("Out/" + name)).permissions());
#ifndef _WIN32 // where permissions are more than a read-only flag
            for (const Source& source : batch.sources) {
                if (source.existing && *source.existing != readOnly && toBmp) {
                    EXPECT_EQ(fs::status(folder.Native("Out/" + source.name + ".BMP")).permissions(), *source.existing)
                        << source.name << (reuse ? ", reused buffers" : ", alone");
                }
            }
#endif
            return result;
        };
        const Result reused = convert(true);
        const Result alone = convert(false);
        EXPECT_EQ(reused.messages, alone.messages);
        EXPECT_TRUE(reused.files == alone.files) << "the outputs differ";
        EXPECT_EQ(reused.permissions, alone.permissions);
        // Not a vacuous comparison: the refusals were said, and written files kept their permissions.
        EXPECT_EQ(std::count_if(alone.messages.begin(), alone.messages.end(),
                      [](const std::vector<std::string>& said) { return !said.empty(); }),
            toBmp ? 1 : 2);
    }
}

} // namespace
