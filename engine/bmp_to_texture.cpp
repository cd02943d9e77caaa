#include "engine/bmp_to_texture.h"

#include "engine/explain.h"
#include "engine/messages.h"
#include "engine/output_file.h"
#include "platform/files.h"

#include <algorithm>

namespace {

// Shows `text` with what is known of the bitmap and why `bitmap` failed.
void ShowAboutBitmap(std::string_view text, std::string_view bitmapPath, const platform::File& bitmap,
    ErrorReporter& reporter)
{
    reporter.ShowExplainedError(text, DetailOf(bitmapPath, FileRole::Bitmap, &bitmap, reporter.RemapAdvice()));
}

void CloseBitmap(platform::File& bitmap, std::string_view bitmapPath, ErrorReporter& reporter)
{
    if (!bitmap.Close())
        reporter.ShowExplainedError(messages::kP18, {std::string(bitmapPath),
            "The system reported a failure on closing the bitmap after reading it.", bitmap.FailureReason()});
}

// A top-down 256-wide 8-bit bitmap stores its top row first, a texture its
// bottom row: its rows are reversed so that the texture is the right way up.
void TurnTopDownRowsUpright(const platform::BitmapInfoHeader& info, std::span<std::uint8_t> pixels)
{
    if (info.biHeight >= 0 || info.biWidth != kTextureSide || info.biBitCount != 8)
        return;
    const std::ptrdiff_t rowBytes = kTextureSide;
    const std::ptrdiff_t rows = std::min<std::ptrdiff_t>(-std::ptrdiff_t{info.biHeight}, std::ssize(pixels) / rowBytes);
    for (std::ptrdiff_t top = 0, bottom = rows; top + 1 < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + top * rowBytes, pixels.begin() + (top + 1) * rowBytes,
            pixels.begin() + (bottom - 1) * rowBytes);
}

// The bitmap is read whole, once; its pieces in file order are the header's
// type, the rest of the file header, the info header, the colour table and
// the pixel array. A failed read fails the piece it stopped in and every one after.
class BitmapPieces {
public:
    BitmapPieces(bool readOk, std::size_t obtained) : m_readOk(readOk), m_obtained(obtained) {}
    bool Read(std::size_t offset, std::size_t size) const { return m_readOk || offset + size <= m_obtained; }
    std::size_t Obtained(std::size_t offset, std::size_t size) const
    {
        return std::min(size, m_obtained > offset ? m_obtained - offset : 0);
    }

private:
    bool m_readOk;
    std::size_t m_obtained;
};

} // namespace

BitmapVerdict JudgeBitmap(std::span<std::uint8_t> bitmap)
{
    BitmapVerdict verdict;
    verdict.fileHeader =
        DecodeFileHeaderRest(DecodeType(bitmap.first<2>()), bitmap.subspan<2, kFileHeaderBytes - 2>());
    verdict.refusal = FileHeaderRefusal(verdict.fileHeader);
    if (!verdict.refusal.empty())
        return verdict;
    verdict.infoHeaderTested = true;
    verdict.info = DecodeInfoHeader(bitmap.subspan<kFileHeaderBytes, kInfoHeaderBytes>());
    verdict.refusal = InfoHeaderRefusal(verdict.info);
    if (verdict.refusal.empty())
        TurnTopDownRowsUpright(verdict.info, bitmap.subspan(kFileHeaderBytes + kInfoHeaderBytes + kPaletteBytes, kTextureBytes));
    return verdict;
}

void BmpToTexture(const std::string& bitmapPath, const std::string& textureFolder,
    const EngineContext& context, ConversionHost& host)
{
    ConversionBuffers buffers;
    BmpToTextureWith(buffers, bitmapPath, textureFolder, context, host);
}

void BmpToTextureWith(ConversionBuffers& buffers, const std::string& bitmapPath, const std::string& textureFolder,
    const EngineContext& context, ConversionHost& host)
{
    platform::File bitmap = platform::File::OpenForReading(bitmapPath);
    bool sourceRead = bitmap.IsOpen();
    if (!sourceRead)
        ShowAboutBitmap(messages::kP8, bitmapPath, bitmap, host);

    // The file is read front to back in one go; the header's offsets are never followed.
    const std::span<std::uint8_t> bytes = buffers.Bitmap();
    std::size_t obtained = 0;
    const bool readOk = bitmap.Read(bytes, &obtained);
    const BitmapPieces pieces(readOk, obtained);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(obtained), bytes.end(), std::uint8_t{0});
    const BitmapVerdict verdict = JudgeBitmap(bytes);

    auto piece = [&](std::size_t offset, std::size_t size, std::string_view failureText) {
        if (pieces.Read(offset, size))
            return true;
        ShowAboutBitmap(failureText, bitmapPath, bitmap, host);
        return false;
    };
    sourceRead &= piece(0, 2, messages::kP9);
    sourceRead &= piece(2, kFileHeaderBytes - 2, messages::kP10);
    if (verdict.infoHeaderTested)
        sourceRead &= piece(kFileHeaderBytes, kInfoHeaderBytes, messages::kP13);
    if (!verdict.refusal.empty()) {
        ShowAboutBitmap(verdict.refusal, bitmapPath, bitmap, host);
        CloseBitmap(bitmap, bitmapPath, host);
        return;
    }

    const std::span<std::uint8_t> colours = buffers.Colours();
    const std::span<std::uint8_t> pixels = buffers.Pixels();
    const std::size_t coloursAt = kFileHeaderBytes + kInfoHeaderBytes;
    const std::size_t pixelsAt = coloursAt + colours.size();
    const bool coloursRead = piece(coloursAt, colours.size(), messages::kP15);
    sourceRead &= coloursRead;
    sourceRead &= piece(pixelsAt, pixels.size(), messages::kP16);
    if (sourceRead && pieces.Obtained(pixelsAt, pixels.size()) < pixels.size())
        host.Warn(ExplainFile(bitmapPath, FileRole::Bitmap, host.RemapAdvice()).Text());
    // Zeros where the read failed are not the bitmap's colours: nothing to tell of them.
    if (coloursRead)
        host.BitmapColoursRead(context, verdict.info, colours);

    // Bytes that could not be read would make a wrong texture: show, write nothing.
    bool show = true;
    if (!context.PreviewMode && sourceRead)
        show = SaveConversionOutput(host, bitmapPath, textureFolder, kTextureOutput, pixels, &bitmap, &buffers.Names());

    QuickViewSurface& quickView = host.QuickView();
    if (show)
        ShowInQuickView(colours, pixels, quickView);
    CloseBitmap(bitmap, bitmapPath, host);
    host.RefreshFileList(FileListId::Textures);
    quickView.Refresh();
}
