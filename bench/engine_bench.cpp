// Per-file cost of the engine's calls. Files live on tmpfs so that the figures
// show the program's own work rather than a disk's.

#include "engine/bmp_to_texture.h"
#include "engine/draw_texture.h"
#include "engine/formats.h"
#include "engine/image_surface.h"
#include "engine/path_helpers.h"
#include "engine/texture_to_bmp.h"
#include "platform/dib.h"
#include "platform/drives.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Default names, no dialog. Every message is counted: a run that showed one
// timed an error path, and its figures must not pass for the real thing.
class CountingHost : public ConversionHost {
public:
    void ShowCriticalError(std::string_view text) override
    {
        if (messages++ == 0)
            firstMessage = text;
    }
    bool UsesDefaultNames() override { return true; }
    std::optional<std::string> AskOutputName(const OutputNameRequest&) override
    {
        ShowCriticalError("save dialog asked for although default names are ticked");
        return std::nullopt;
    }
    QuickViewSurface& QuickView() override { return quickView; }
    void RefreshFileList(FileListId) override {}
    void FileWritten(const std::string&) override { ++written; }

    int messages = 0;
    std::string firstMessage;
    std::int64_t written = 0;
    ImageSurface quickView{kTextureSide, kTextureSide}; // the main window's quick view size
};

std::vector<std::uint8_t> RandomBytes(std::size_t count, unsigned stream)
{
    std::mt19937 generator(stream);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> bytes(count);
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<std::uint8_t>(byte(generator)); });
    return bytes;
}

// A texture, a palette and the bitmap made of the two, in a fresh folder under
// /dev/shm with an empty output folder beside them; all removed afterwards.
// Paths are in the program's form.
class Fixture {
public:
    Fixture()
        : textureBytes(RandomBytes(kTextureBytes, 1))
        , paletteBytes(RandomBytes(kPaletteBytes, 2))
    {
        char pattern[] = "/dev/shm/quillmarsh-bench-XXXXXX";
        if (!mkdtemp(pattern)) {
            error = "cannot create a folder under /dev/shm";
            return;
        }
        m_root = pattern;
        std::error_code ec;
        fs::create_directory(m_root / "out", ec);

        const platform::BitmapInfoHeader header = StandardTextureHeader();
        const auto fileHeader = EncodeFileHeader(FileHeaderFor(header));
        const auto infoHeader = EncodeInfoHeader(header);
        std::vector<std::uint8_t> bitmap;
        bitmap.reserve(BitmapFileBytes(header));
        bitmap.insert(bitmap.end(), fileHeader.begin(), fileHeader.end());
        bitmap.insert(bitmap.end(), infoHeader.begin(), infoHeader.end());
        bitmap.insert(bitmap.end(), paletteBytes.begin(), paletteBytes.end());
        bitmap.insert(bitmap.end(), textureBytes.begin(), textureBytes.end());

        texture = Place("plane.xaf", textureBytes);
        palette = Place("pal.bin", paletteBytes);
        this->bitmap = Place("plane.xaf.BMP", bitmap);
        out = ProgramPath(m_root / "out");
    }

    ~Fixture()
    {
        std::error_code ec;
        if (!m_root.empty())
            fs::remove_all(m_root, ec);
    }

    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    std::vector<std::uint8_t> textureBytes;
    std::vector<std::uint8_t> paletteBytes;
    std::string texture;
    std::string palette;
    std::string bitmap;
    std::string out;
    std::string error; // empty when everything is in place

private:
    std::string Place(const char* name, const std::vector<std::uint8_t>& bytes)
    {
        const fs::path path = m_root / name;
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush())
            error = "cannot write " + path.string();
        return ProgramPath(path);
    }

    std::string ProgramPath(const fs::path& native)
    {
        const std::optional<std::string> path = platform::Drives().FromNative(native.string());
        if (!path)
            error = "no drive holds " + native.string();
        return path.value_or("");
    }

    fs::path m_root;
};

// Turns anything that went wrong into a failed benchmark instead of a figure.
void Check(benchmark::State& state, const CountingHost& host, std::int64_t expectedWrites)
{
    if (host.messages > 0) {
        const std::string text = std::to_string(host.messages) + " message(s), first: " + host.firstMessage;
        state.SkipWithError(text.c_str());
    } else if (host.written != expectedWrites) {
        const std::string text = std::to_string(host.written) + " files written, expected "
            + std::to_string(expectedWrites);
        state.SkipWithError(text.c_str());
    }
    state.SetItemsProcessed(state.iterations());
}

bool SetUp(benchmark::State& state, const Fixture& fixture)
{
    if (fixture.error.empty())
        return true;
    state.SkipWithError(fixture.error.c_str());
    return false;
}

// A conversion of one file, timed while it replaces its own earlier output.
template<auto Convert, std::string Fixture::*Source>
void ConvertReplacing(benchmark::State& state)
{
    Fixture fixture;
    if (!SetUp(state, fixture))
        return;
    CountingHost host;
    const EngineContext context{false, fixture.palette};
    // Made once untimed, so that every timed call replaces an existing file.
    Convert(fixture.*Source, fixture.out, context, host);
    for (auto _ : state)
        Convert(fixture.*Source, fixture.out, context, host);
    Check(state, host, state.iterations() + 1);
}

void TextureToBmpPreview(benchmark::State& state)
{
    Fixture fixture;
    if (!SetUp(state, fixture))
        return;
    CountingHost host;
    const EngineContext context{true, fixture.palette};
    for (auto _ : state)
        TextureToBmp(fixture.texture, fixture.out, context, host);
    Check(state, host, 0);
}

void DrawTexture160(benchmark::State& state)
{
    Fixture fixture;
    if (!SetUp(state, fixture))
        return;
    CountingHost host;
    ImageSurface target(160, 160); // 2400 x 2400 twips at 15 twips a pixel
    for (auto _ : state) {
        DrawTexture(fixture.texture, target, fixture.palette, host);
        benchmark::ClobberMemory();
    }
    Check(state, host, 0);
}

// The preview window's drawing pass: twelve texture files, each read and drawn
// into its own 160 x 160 box. The target is 2 ms for the whole pass.
void DrawTwelvePreviewBoxes(benchmark::State& state)
{
    Fixture fixture;
    if (!SetUp(state, fixture))
        return;
    const std::string folder = FolderOf(fixture.texture);
    std::vector<std::string> textures;
    for (int i = 0; i < 12; ++i) {
        const fs::path native = fs::path(*platform::Drives().ToNative(folder)) / ("box" + std::to_string(i) + ".xaf");
        std::ofstream(native, std::ios::binary).write(reinterpret_cast<const char*>(fixture.textureBytes.data()),
            static_cast<std::streamsize>(fixture.textureBytes.size()));
        textures.push_back(folder + "box" + std::to_string(i) + ".xaf");
    }
    CountingHost host;
    std::vector<ImageSurface> boxes(12, ImageSurface(160, 160));
    for (auto _ : state) {
        for (std::size_t i = 0; i < textures.size(); ++i)
            DrawTexture(textures[i], boxes[i], fixture.palette, host);
        benchmark::ClobberMemory();
    }
    Check(state, host, 0);
}

void StretchDIBits256To160(benchmark::State& state)
{
    const std::vector<std::uint8_t> pixels = RandomBytes(kTextureBytes, 1);
    const std::vector<std::uint8_t> colours = RandomBytes(kPaletteBytes, 2);
    platform::BitmapInfo info;
    info.header = StandardTextureHeader();
    std::copy(colours.begin(), colours.end(), info.colours.begin());
    ImageSurface target(160, 160);
    const platform::DeviceContext dc = target.hDC();
    for (auto _ : state) {
        const int rows = platform::StretchDIBits(dc, 0, 0, 160, 160, 0, 0, 256, 256, pixels.data(), info);
        if (rows != 160) {
            state.SkipWithError("the blit drew fewer rows than asked for");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(ConvertReplacing<TextureToBmp, &Fixture::texture>)->Name("TextureToBmpConvert")->Unit(benchmark::kMicrosecond);
BENCHMARK(ConvertReplacing<BmpToTexture, &Fixture::bitmap>)->Name("BmpToTextureConvert")->Unit(benchmark::kMicrosecond);
BENCHMARK(TextureToBmpPreview)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawTexture160)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawTwelvePreviewBoxes)->Unit(benchmark::kMicrosecond);
BENCHMARK(StretchDIBits256To160)->Unit(benchmark::kMicrosecond);
