#include "picture_import/picture_decoder.h"

#include "picture_import/plain_first_decoder.h"
#include "picture_import/qt_picture_decoder.h"

// For the window, which has Qt loaded anyway.
std::unique_ptr<PictureDecoder> MakePictureDecoder()
{
    return MakePlainFirstDecoder([](std::string&) { return MakeQtPictureDecoder(); });
}
