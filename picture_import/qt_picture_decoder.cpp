#include "picture_import/picture_decoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace {

class QtPictureDecoder : public PictureDecoder {
public:
    std::optional<std::string> Decode(std::span<const std::uint8_t> file, DecodedPicture& picture) override
    {
        // Read in place: no copy of the file's bytes.
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(file.data()),
            static_cast<qsizetype>(file.size()));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(false);

        // The size from the header alone refuses a huge picture before decoding it.
        const QSize size = reader.size();
        if (size.isValid() && (size.width() != kTextureSide || size.height() != kTextureSide)) {
            picture.width = size.width();
            picture.height = size.height();
            return std::nullopt;
        }
        QImage image;
        if (!reader.read(&image))
            return reader.errorString().toStdString();

        picture.width = image.width();
        picture.height = image.height();
        if (picture.width != kTextureSide || picture.height != kTextureSide)
            return std::nullopt;
        Fill(image, picture);
        return std::nullopt;
    }

private:
    static void Fill(QImage& image, DecodedPicture& picture)
    {
        const int width = image.width();
        const int height = image.height();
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
        // Straight (not premultiplied) colour: a translucent pixel keeps its colour, its alpha is dropped.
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

std::unique_ptr<PictureDecoder> MakePictureDecoder()
{
    return std::make_unique<QtPictureDecoder>();
}
