#include "picture_import/picture_decoder.h"

// Chosen by the build when Qt's image library is not available.
std::unique_ptr<PictureDecoder> MakePictureDecoder()
{
    return nullptr;
}
