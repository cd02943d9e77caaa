/*
 * Tries the direct bitmap reader on each file and hands what it declines to a library decoder,
 * opened at the first such file and then kept for later ones.
 */
#include "picture_import/plain_first_decoder.h"

#include "picture_import/plain_bitmap.h"

namespace {

class PlainFirstDecoder : public PictureDecoder {
public:
    explicit PlainFirstDecoder(ImageLibraryOpener openLibrary)
        : m_openLibrary(std::move(openLibrary))
    {
    }

    std::optional<std::string> Decode(std::span<const std::uint8_t> file, DecodedPicture& picture) override
    {
        if (DecodePlainBitmap(file, picture))
            return std::nullopt;
        if (!m_library && m_whyNot.empty()) {
            m_library = m_openLibrary(m_whyNot);
            // An opener may fail without a reason. Left empty, m_whyNot would let the next file
            // try again, and Decode would report a problem with no words.
            if (!m_library && m_whyNot.empty())
                m_whyNot = "the image library cannot be opened";
        }
        if (!m_library)
            return m_whyNot;
        return m_library->Decode(file, picture);
    }

private:
    ImageLibraryOpener m_openLibrary;
    std::unique_ptr<PictureDecoder> m_library;
    std::string m_whyNot; // once the library failed to open: not tried again
};

} // namespace

std::unique_ptr<PictureDecoder> MakePlainFirstDecoder(ImageLibraryOpener openLibrary)
{
    return std::make_unique<PlainFirstDecoder>(std::move(openLibrary));
}
