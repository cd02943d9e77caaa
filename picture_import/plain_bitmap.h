#pragma once

// The layouts paint programs and scripts write most: an uncompressed 24- or
// 32-bit 256 x 256 BMP, bottom-up or top-down, with a Windows 3, 4 or 5
// header. Qt's reader turns each of their pixels through generic colour
// masks, several times slower than a straight copy; these few layouts are
// read here, and every other file still goes to the image library.

#include "engine/remap.h"

#include <cstdint>
#include <span>

// Fills `picture` with the 256 x 256 true-colour pixels of `file`, top row
// first, each as 0xFFRRGGBB, as Qt gives them (any alpha is dropped: its
// colour is kept). False, with `picture` untouched, when `file` is not one of
// these layouts or is cut short: the image library then decides.
bool DecodePlainBitmap(std::span<const std::uint8_t> file, DecodedPicture& picture);
