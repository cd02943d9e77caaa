// Feeds arbitrary files to the bitmap-to-texture conversion. Whatever the
// input, the call must return, and a texture it writes must be exactly the
// 65,536 bytes found at offset 1,078 (zeros past the end of the input).

#include "engine/bmp_to_texture.h"
#include "engine/formats.h"
#include "engine/image_surface.h"
#include "platform/drives.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class SilentHost : public ConversionHost {
public:
    void ShowCriticalError(std::string_view) override {}
    CheckValue DefaultNamesValue() override { return CheckValue::Checked; }
    std::optional<std::string> ShowSaveDialog(const SaveDialogRequest&) override { return std::nullopt; }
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
    static const std::string folder = MakeScratchFolder();
    {
        std::ofstream in(folder + "/in.xaf.BMP", std::ios::binary | std::ios::trunc);
        in.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SilentHost host;
    BmpToTexture("C:\\in.xaf.BMP", "C:\\", EngineContext{}, host);

    const std::string output = folder + "/in.xaf";
    std::ifstream written(output, std::ios::binary);
    if (written) {
        const std::vector<char> bytes{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
        if (bytes.size() != kTextureBytes)
            std::abort();
        for (std::size_t i = 0; i < kTextureBytes; ++i) {
            const std::size_t from = 1078 + i;
            const char expected = from < size ? static_cast<char>(data[from]) : 0;
            if (bytes[i] != expected)
                std::abort();
        }
        std::remove(output.c_str());
    }
    return 0;
}
