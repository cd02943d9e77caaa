// The image library as a module the converter opens on demand (see
// loaded_picture_decoder.cpp): Qt is loaded only by runs that need it.

#include "picture_import/image_library_module.h"
#include "picture_import/qt_picture_decoder.h"

extern "C" __attribute__((visibility("default"))) PictureDecoder* quillmarsh_open_image_library()
{
    return MakeQtPictureDecoder().release();
}
