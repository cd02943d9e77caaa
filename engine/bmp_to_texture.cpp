#include "engine/bmp_to_texture.h"

#include "engine/messages.h"
#include "engine/output_file.h"
#include "engine/texture_picture.h"
#include "platform/files.h"

#include <array>

namespace {

constexpr OutputKind kTextureOutput{"Textures (*.*af)|*.*af| All Files (*.*)|*.*", "",
    messages::kP17Writing, messages::kP17};

// Reads `into` from the bitmap, reporting `failureText` when the read fails.
template<typename Buffer>
bool ReadPiece(platform::File& bitmap, Buffer& into, std::string_view failureText, ErrorReporter& reporter)
{
    if (bitmap.Read(into))
        return true;
    reporter.ShowCriticalError(failureText);
    return false;
}

void CloseBitmap(platform::File& bitmap, ErrorReporter& reporter)
{
    if (!bitmap.Close())
        reporter.ShowCriticalError(messages::kP18);
}

} // namespace

void BmpToTexture(const std::string& bitmapPath, const std::string& textureFolder,
    const EngineContext& context, ConversionHost& host)
{
    TexturePicture picture;

    platform::File bitmap = platform::File::OpenForReading(bitmapPath);
    bool sourceRead = bitmap.IsOpen();
    if (!sourceRead)
        host.ShowCriticalError(messages::kP8);

    // The file is read strictly front to back; the header's offsets are never followed.
    std::array<std::uint8_t, 2> typeBytes{};
    std::array<std::uint8_t, 12> restBytes{};
    sourceRead &= ReadPiece(bitmap, typeBytes, messages::kP9, host);
    sourceRead &= ReadPiece(bitmap, restBytes, messages::kP10, host);
    const BitmapFileHeader fileHeader = DecodeFileHeaderRest(DecodeType(typeBytes), restBytes);

    std::string_view refusal;
    if (fileHeader.bfType != kBitmapType)
        refusal = messages::kP11;
    else if (fileHeader.bfSize != BitmapFileBytes(picture.header))
        refusal = messages::kP12;
    if (refusal.empty()) {
        std::array<std::uint8_t, kInfoHeaderBytes> infoBytes{};
        sourceRead &= ReadPiece(bitmap, infoBytes, messages::kP13, host);
        if (!HasTextureShape(DecodeInfoHeader(infoBytes)))
            refusal = messages::kP14;
    }
    if (!refusal.empty()) {
        host.ShowCriticalError(refusal);
        CloseBitmap(bitmap, host);
        return;
    }

    sourceRead &= ReadPiece(bitmap, picture.colours, messages::kP15, host);
    sourceRead &= ReadPiece(bitmap, picture.pixels, messages::kP16, host);

    // Bytes that could not be read would make a wrong texture: show, write nothing.
    bool show = true;
    if (!context.PreviewMode && sourceRead)
        show = SaveConversionOutput(host, bitmapPath, textureFolder, kTextureOutput, picture.pixels, &bitmap);

    QuickViewSurface& quickView = host.QuickView();
    if (show)
        ShowInQuickView(picture, quickView);
    CloseBitmap(bitmap, host);
    host.RefreshFileList(FileListId::Textures);
    quickView.Refresh();
}
