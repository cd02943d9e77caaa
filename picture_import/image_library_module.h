#pragma once

// The module holding the image library's decoder, beside the program, and
// the one function it exports: a new decoder that the caller owns.

class PictureDecoder;

inline constexpr char kImageLibraryModule[] = "quillmarsh-image-library.so";
inline constexpr char kImageLibraryEntry[] = "quillmarsh_open_image_library";
using OpenImageLibraryFunction = PictureDecoder* (*)();
