/*
 * Builds a bitmap file in one block of memory: headers first, then the palette as its colour table
 * and the texture as its pixels, both read straight into place. The finished block is saved as it
 * stands and also feeds the quick view.
 */
#include "engine/texture_to_bmp.h"

#include "engine/messages.h"
#include "engine/output_file.h"

#include <algorithm>

namespace {

constexpr OutputKind kBitmapOutput{"Bitmaps (*.BMP)|*.BMP| All Files (*.*)|*.*", ".BMP",
    messages::kP7Writing, messages::kP7,
    "the bitmap's name leads to the texture through a link. Remove the link, or convert into another folder."};

constexpr TextureLoadMessages kLoadTexts{messages::kP1, messages::kP2, messages::kP3,
    messages::kP4, messages::kP5, messages::kP6};

// The bitmap's headers, in front of the colour table and pixels read in place behind them.
void PutHeaders(std::span<std::uint8_t> headers)
{
    const platform::BitmapInfoHeader header = StandardTextureHeader();
    const auto fileHeader = EncodeFileHeader(FileHeaderFor(header));
    const auto infoHeader = EncodeInfoHeader(header);
    // The inner copy returns the position just past the file header, which is where the info
    // header has to begin.
    std::copy(infoHeader.begin(), infoHeader.end(), std::copy(fileHeader.begin(), fileHeader.end(), headers.begin()));
}

} // namespace

void TextureToBmp(const std::string& texturePath, const std::string& bitmapFolder,
    const EngineContext& context, ConversionHost& host)
{
    ConversionBuffers buffers;
    TextureToBmpWith(buffers, texturePath, bitmapFolder, context, host);
}

void TextureToBmpWith(ConversionBuffers& buffers, const std::string& texturePath, const std::string& bitmapFolder,
    const EngineContext& context, ConversionHost& host)
{
    PutHeaders(buffers.Headers());
    // Has to come before the load, which is given no palette path when the colours are already in
    // place.
    const bool paletteKept = buffers.RestorePalette(context.PalettePath);
    bool paletteWhole = false;
    // Stays open until the save is over, so that an output name leading back to the texture can be
    // recognised.
    platform::File texture;
    const bool sourceRead = LoadTextureAndPalette(texturePath,
        paletteKept ? std::nullopt : std::optional<std::string_view>(context.PalettePath), buffers.Pixels(),
        buffers.Colours(), kLoadTexts, host, &paletteWhole, &texture);
    if (paletteWhole)
        buffers.KeepPalette(context.PalettePath);

    // A texture or palette that could not be read would give a wrong bitmap: show, write nothing.
    bool show = true;
    // In preview mode, or after a failed read, nothing is saved and `show` stays true, so the
    // quick view still gets what was read, with zeros for the rest.
    if (!context.PreviewMode && sourceRead)
        show = SaveConversionOutput(host, texturePath, bitmapFolder, kBitmapOutput, buffers.Bitmap(), &texture, &buffers.Names());
    CloseTexture(texture, texturePath, kLoadTexts, host);

    QuickViewSurface& quickView = host.QuickView();
    if (show)
        ShowInQuickView(buffers.Colours(), buffers.Pixels(), quickView);
    host.RefreshFileList(FileListId::Bitmaps);
    quickView.Refresh();
}
