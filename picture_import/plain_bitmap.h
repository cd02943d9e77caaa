#pragma once

// The layouts paint programs and scripts write most: an uncompressed 24- or
// 32-bit 256 x 256 BMP, bottom-up or top-down, with a Windows 3, 4 or 5
// header. Qt's reader turns each of their pixels through generic colour
// masks, several times slower than a straight copy; these few layouts are
// read here, and every other file still goes to the image library.
// 16-bit bitmaps (5-5-5, 5-6-5, any bit fields) are read here too: Qt widens
// their channels by shifting (5-bit 31 gives 248), where every reference
// decoder repeats the bits (31 gives 255), so white would not stay white.

#include "engine/remap.h"

#include <cstdint>
#include <span>

// Fills `picture` with the 256 x 256 true-colour pixels of `file`, top row
// first, each as 0xAARRGGBB, as Qt gives them: alpha is 0xFF unless the
// bitmap has an alpha mask (V4 and V5 headers), and a transparent pixel keeps
// its colour. False, with `picture` untouched, when `file` is not one of
// these layouts or is cut short: the image library then decides.
bool DecodePlainBitmap(std::span<const std::uint8_t> file, DecodedPicture& picture);
