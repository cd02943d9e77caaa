#include "engine/bmp_to_texture.h"

#include "engine/explain.h"
#include "engine/messages.h"
#include "engine/output_file.h"
#include "engine/texture_picture.h"
#include "platform/files.h"

#include <algorithm>
#include <array>

namespace {

constexpr OutputKind kTextureOutput{"Textures (*.*af)|*.*af| All Files (*.*)|*.*", "",
    messages::kP17Writing, messages::kP17};

// Shows `text` with what is known of the bitmap and why `bitmap` failed.
void ShowAboutBitmap(std::string_view text, std::string_view bitmapPath, const platform::File& bitmap,
    ErrorReporter& reporter)
{
    reporter.ShowExplainedError(text, DetailOf(bitmapPath, FileRole::Bitmap, &bitmap));
}

// Reads `into` from the bitmap, reporting `failureText` when the read fails.
template<typename Buffer>
bool ReadPiece(platform::File& bitmap, Buffer& into, std::string_view failureText, std::string_view bitmapPath,
    ErrorReporter& reporter, std::size_t* obtained = nullptr)
{
    if (bitmap.Read(into, obtained))
        return true;
    ShowAboutBitmap(failureText, bitmapPath, bitmap, reporter);
    return false;
}

void CloseBitmap(platform::File& bitmap, std::string_view bitmapPath, ErrorReporter& reporter)
{
    if (!bitmap.Close())
        reporter.ShowExplainedError(messages::kP18, {std::string(bitmapPath),
            "The system reported a failure on closing the bitmap after reading it.", bitmap.FailureReason()});
}

// A top-down 256-wide 8-bit bitmap stores its top row first, a texture its
// bottom row: its rows are reversed so that the texture is the right way up.
void TurnTopDownRowsUpright(const platform::BitmapInfoHeader& info, std::vector<std::uint8_t>& pixels)
{
    if (info.biHeight >= 0 || info.biWidth != kTextureSide || info.biBitCount != 8)
        return;
    const std::size_t rowBytes = kTextureSide;
    const std::size_t rows = std::min<std::size_t>(std::size_t(-std::int64_t(info.biHeight)), pixels.size() / rowBytes);
    for (std::size_t top = 0, bottom = rows; top + 1 < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + top * rowBytes, pixels.begin() + (top + 1) * rowBytes,
            pixels.begin() + (bottom - 1) * rowBytes);
}

} // namespace

void BmpToTexture(const std::string& bitmapPath, const std::string& textureFolder,
    const EngineContext& context, ConversionHost& host)
{
    TexturePicture picture;

    platform::File bitmap = platform::File::OpenForReading(bitmapPath);
    bool sourceRead = bitmap.IsOpen();
    if (!sourceRead)
        ShowAboutBitmap(messages::kP8, bitmapPath, bitmap, host);

    // The file is read strictly front to back; the header's offsets are never followed.
    std::array<std::uint8_t, 2> typeBytes{};
    std::array<std::uint8_t, 12> restBytes{};
    sourceRead &= ReadPiece(bitmap, typeBytes, messages::kP9, bitmapPath, host);
    sourceRead &= ReadPiece(bitmap, restBytes, messages::kP10, bitmapPath, host);
    const BitmapFileHeader fileHeader = DecodeFileHeaderRest(DecodeType(typeBytes), restBytes);

    std::string_view refusal = FileHeaderRefusal(fileHeader);
    platform::BitmapInfoHeader info;
    if (refusal.empty()) {
        std::array<std::uint8_t, kInfoHeaderBytes> infoBytes{};
        sourceRead &= ReadPiece(bitmap, infoBytes, messages::kP13, bitmapPath, host);
        info = DecodeInfoHeader(infoBytes);
        refusal = InfoHeaderRefusal(info);
    }
    if (!refusal.empty()) {
        ShowAboutBitmap(refusal, bitmapPath, bitmap, host);
        CloseBitmap(bitmap, bitmapPath, host);
        return;
    }

    sourceRead &= ReadPiece(bitmap, picture.colours, messages::kP15, bitmapPath, host);
    std::size_t pixelsRead = 0;
    sourceRead &= ReadPiece(bitmap, picture.pixels, messages::kP16, bitmapPath, host, &pixelsRead);
    if (sourceRead && pixelsRead < picture.pixels.size())
        host.Warn(ExplainFile(bitmapPath, FileRole::Bitmap).Text());
    TurnTopDownRowsUpright(info, picture.pixels);
    host.BitmapColoursRead(info, picture.colours);

    // Bytes that could not be read would make a wrong texture: show, write nothing.
    bool show = true;
    if (!context.PreviewMode && sourceRead)
        show = SaveConversionOutput(host, bitmapPath, textureFolder, kTextureOutput, picture.pixels, &bitmap);

    QuickViewSurface& quickView = host.QuickView();
    if (show)
        ShowInQuickView(picture, quickView);
    CloseBitmap(bitmap, bitmapPath, host);
    host.RefreshFileList(FileListId::Textures);
    quickView.Refresh();
}
