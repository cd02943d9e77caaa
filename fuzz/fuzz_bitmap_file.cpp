// Feeds arbitrary files to the whole bitmap-to-texture conversion, from the
// file on disk to the texture written, with its buffers kept from one input to
// the next as a batch keeps them. Whatever the input, the call must return; a
// texture is written exactly when the explanation finds the bitmap accepted,
// and it must be the 65,536 bytes found at offset 1,078 (zeros past the end of
// the input), rows reversed for a top-down 256-wide 8-bit bitmap. Slow: every
// input is a real file; fuzz_bitmap.cpp covers the same judgement in memory.

#include "engine/bmp_to_texture.h"
#include "engine/explain.h"
#include "engine/formats.h"
#include "engine/image_surface.h"
#include "platform/drives.h"
#include "little_endian_field.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class SilentHost : public ConversionHost {
public:
    void ShowCriticalError(std::string_view) override {}
    bool UsesDefaultNames() override { return true; }
    std::optional<std::string> AskOutputName(const OutputNameRequest&) override { return std::nullopt; }
    QuickViewSurface& QuickView() override { return view; }
    void RefreshFileList(FileListId) override {}
    ImageSurface view{256, 256};
};

std::string MakeScratchFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmarsh-fuzz-XXXXXX").string();
    static const std::string folder = mkdtemp(pattern.data());
    std::atexit([] { std::filesystem::remove_all(folder); });
    platform::SetDrives(platform::DriveTable({{'C', folder}}));
    return folder;
}


} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Explanation explained = ExplainBytes(FileRole::Bitmap, std::span<const std::uint8_t>(data, size), size);

    static const std::string folder = MakeScratchFolder();
    {
        std::ofstream in(folder + "/in.xaf.BMP", std::ios::binary | std::ios::trunc);
        in.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SilentHost host;
    static ConversionBuffers buffers;
    BmpToTextureWith(buffers, "C:\\in.xaf.BMP", "C:\\", EngineContext{}, host);

    const std::string output = folder + "/in.xaf";
    std::ifstream written(output, std::ios::binary);
    if (bool(written) != explained.refusal.empty())
        std::abort();
    if (written) {
        const std::vector<char> texture{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
        if (texture.size() != kTextureBytes)
            std::abort();
        const std::int32_t height = static_cast<std::int32_t>(Field(data, size, 22, 4));
        const bool topDown = height < 0 && Field(data, size, 18, 4) == 256 && Field(data, size, 28, 2) == 8;
        const std::size_t turned = topDown ? std::min<std::size_t>(256, std::size_t(-std::int64_t(height))) : 0;
        for (std::size_t i = 0; i < kTextureBytes; ++i) {
            const std::size_t row = i / 256;
            const std::size_t storedRow = row < turned ? turned - 1 - row : row;
            const std::size_t from = 1078 + storedRow * 256 + i % 256;
            const char expected = from < size ? static_cast<char>(data[from]) : 0;
            if (texture[i] != expected)
                std::abort();
        }
        std::remove(output.c_str());
    }
    return 0;
}
