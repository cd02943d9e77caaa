#pragma once

// The picture decoder of this build: every format a paint program saves a
// 256 x 256 picture in (BMP of any header version, bit depth, compression and
// row order; PNG indexed or true colour), read by Qt's image library.

#include "engine/remap_conversion.h"

#include <memory>

// Nothing when this build has no image library (the Windows cross build has no Qt).
std::unique_ptr<PictureDecoder> MakePictureDecoder();
