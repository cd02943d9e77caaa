#include "engine/texture_to_bmp.h"

#include "engine/messages.h"
#include "engine/output_file.h"
#include "engine/texture_picture.h"

#include <vector>

namespace {

constexpr OutputKind kBitmapOutput{"Bitmaps (*.BMP)|*.BMP| All Files (*.*)|*.*", ".BMP",
    messages::kP7Writing, messages::kP7};

constexpr TextureLoadMessages kLoadTexts{messages::kP1, messages::kP2, messages::kP3,
    messages::kP4, messages::kP5, messages::kP6};

std::vector<std::uint8_t> BitmapBytes(const TexturePicture& picture)
{
    const auto fileHeader = EncodeFileHeader(FileHeaderFor(picture.header));
    const auto infoHeader = EncodeInfoHeader(picture.header);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(BitmapFileBytes(picture.header));
    bytes.insert(bytes.end(), fileHeader.begin(), fileHeader.end());
    bytes.insert(bytes.end(), infoHeader.begin(), infoHeader.end());
    bytes.insert(bytes.end(), picture.colours.begin(), picture.colours.end());
    bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
    return bytes;
}

} // namespace

void TextureToBmp(const std::string& texturePath, const std::string& bitmapFolder,
    const EngineContext& context, ConversionHost& host)
{
    TexturePicture picture;
    const bool sourceRead = LoadTextureAndPalette(texturePath, context.PalettePath, picture, kLoadTexts, host);

    // A texture or palette that could not be read would give a wrong bitmap: show, write nothing.
    bool show = true;
    if (!context.PreviewMode && sourceRead)
        show = SaveConversionOutput(host, texturePath, bitmapFolder, kBitmapOutput, BitmapBytes(picture));

    QuickViewSurface& quickView = host.QuickView();
    if (show)
        ShowInQuickView(picture, quickView);
    host.RefreshFileList(FileListId::Bitmaps);
    quickView.Refresh();
}
