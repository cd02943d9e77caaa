#include "picture_import/qt_picture_decoder.h"

#include "picture_import/kept_qt_messages.h"
#include "platform/standard_error.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace {

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return bytes[at] | (std::uint32_t{bytes[at + 1]} << 8) | (std::uint32_t{bytes[at + 2]} << 16)
        | (std::uint32_t{bytes[at + 3]} << 24);
}

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Qt reads a 256 x 256 BMP that is cut short without a word, leaving the
// missing rows blank; a texture made from it would look whole in a list.
// The header says how long the pixels are: uncompressed rows, or the
// compressed size an RLE file must give.
std::optional<std::string> CutShortBitmap(std::span<const std::uint8_t> file)
{
    constexpr std::size_t kCoreHeaderEnd = 26;  // file header + 12-byte OS/2 header
    constexpr std::size_t kInfoHeaderEnd = 54;  // file header + 40-byte Windows header
    if (file.size() < kCoreHeaderEnd || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    const std::uint64_t pixelsAt = U32(file, 10);
    const bool core = U32(file, 14) == 12;
    if (!core && file.size() < kInfoHeaderEnd)
        return "the file ends inside its header: it is cut short";
    const std::uint64_t bits = core ? U16(file, 24) : U16(file, 28);
    const std::uint32_t compression = core ? 0 : U32(file, 30);
    std::uint64_t pixelBytes = 0;
    if (compression == 0 || compression == 3 || compression == 6) // plain rows, bit fields
        pixelBytes = (kTextureSide * bits + 31) / 32 * 4 * kTextureSide;
    else if (compression == 1 || compression == 2) // RLE8, RLE4
        pixelBytes = U32(file, 34);
    if (pixelsAt + pixelBytes <= file.size())
        return std::nullopt;
    return "the file ends after " + std::to_string(file.size()) + " bytes, before the "
        + std::to_string(pixelsAt + pixelBytes) + " its header gives: it is cut short";
}

class QtPictureDecoder : public PictureDecoder {
public:
    std::optional<std::string> Decode(std::span<const std::uint8_t> file, DecodedPicture& picture) override
    {
        // What the library says while it reads belongs to this picture: Qt's
        // plugins speak through its message handler, and libpng's own error
        // handler, which Qt leaves in place, prints straight to standard error.
        const KeptQtMessages said;
        m_standardError.Begin();
        const std::optional<std::string> problem = Read(file, picture);
        const std::string printed = QString::fromLocal8Bit(m_standardError.End()).simplified().toStdString();
        std::string words = said.Text();
        if (!printed.empty())
            words += (words.empty() ? "" : "; ") + printed;
        if (problem)
            return *problem + (words.empty() ? "" : " (" + words + ")");
        picture.decoderNotes = words;
        return std::nullopt;
    }

private:
    std::optional<std::string> Read(std::span<const std::uint8_t> file, DecodedPicture& picture)
    {
        // Read in place: no copy of the file's bytes.
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
            static_cast<qsizetype>(file.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // Named by its first bytes, the reader need not ask every format whether it can read the file.
        const bool png = file.size() >= 8 && std::memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
        const bool bmp = file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
        QImageReader reader(&buffer, png ? QByteArrayLiteral("png") : bmp ? QByteArrayLiteral("bmp") : QByteArray());
        reader.setAutoTransform(false);

        // The size from the header alone refuses a huge picture before decoding it.
        const QSize size = reader.size();
        if (size.isValid() && (size.width() != kTextureSide || size.height() != kTextureSide)) {
            picture.width = size.width();
            picture.height = size.height();
            return std::nullopt;
        }
        if (size.isValid()) {
            if (std::optional<std::string> cutShort = CutShortBitmap(file))
                return cutShort;
        }
        // Read into the last picture's buffer: Qt reuses it when format and
        // size match, sparing a fresh allocation (and its page faults) per file.
        QImage& image = m_image;
        if (!reader.read(&image))
            return reader.errorString().toStdString();

        picture.width = image.width();
        picture.height = image.height();
        if (picture.width != kTextureSide || picture.height != kTextureSide)
            return std::nullopt;
        Fill(image, picture);
        return std::nullopt;
    }

    QImage m_image;
    platform::StandardErrorCapture m_standardError;

    static void Fill(QImage& image, DecodedPicture& picture)
    {
        const int width = image.width();
        const int height = image.height();
        picture.alpha = image.hasAlphaChannel();
        if (image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB)
            image = image.convertToFormat(QImage::Format_Indexed8);
        if (image.format() == QImage::Format_Indexed8) {
            const QList<QRgb> table = image.colorTable();
            picture.colourTable.assign(table.begin(), table.end());
            if (picture.colourTable.empty())
                picture.colourTable.push_back(0); // an index with no table reads as black
            picture.indices.resize(static_cast<std::size_t>(width) * height);
            picture.rgb.clear();
            for (int y = 0; y < height; ++y)
                std::memcpy(&picture.indices[static_cast<std::size_t>(y) * width], image.constScanLine(y),
                    static_cast<std::size_t>(width));
            return;
        }
        // Straight (not premultiplied) colour: a transparent pixel keeps the colour under it.
        if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
            image = image.convertToFormat(QImage::Format_ARGB32);
        picture.colourTable.clear();
        picture.indices.clear();
        picture.rgb.resize(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            std::memcpy(&picture.rgb[static_cast<std::size_t>(y) * width], image.constScanLine(y),
                static_cast<std::size_t>(width) * sizeof(Rgb));
    }
};

} // namespace

std::unique_ptr<PictureDecoder> MakeQtPictureDecoder()
{
    return std::make_unique<QtPictureDecoder>();
}
