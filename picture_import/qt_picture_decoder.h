#pragma once

// Qt's image library reading every BMP variant and PNG.

#include "engine/remap_conversion.h"

#include <memory>

std::unique_ptr<PictureDecoder> MakeQtPictureDecoder();
