#pragma once

// Plain true-colour bitmaps are read directly; any other picture goes to an
// image library, opened only when the first such picture comes, so that a
// run that never needs it never pays for loading it.

#include "engine/remap_conversion.h"

#include <functional>
#include <memory>
#include <string>

// Opens the image library's decoder; nothing, with the reason in `whyNot`, when it cannot.
using ImageLibraryOpener = std::function<std::unique_ptr<PictureDecoder>(std::string& whyNot)>;

std::unique_ptr<PictureDecoder> MakePlainFirstDecoder(ImageLibraryOpener openLibrary);
