#pragma once

// What the remap timing programs share: a palette and plain 24- or 32-bit
// 256 x 256 bitmaps read and decoded before any clock starts, and the
// process's processor time.
//
//   PROGRAM PALETTE PICTURE...

#include "engine/formats.h"
#include "engine/remap.h"
#include "picture_import/plain_bitmap.h"

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

struct PictureBatch {
    std::vector<std::uint8_t> palette; // kPaletteBytes
    std::vector<DecodedPicture> pictures;
};

// The batch, or nothing after saying on standard error what was wrong.
inline std::optional<PictureBatch> LoadPictureBatch(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PALETTE PICTURE...\n", argv[0]);
        return std::nullopt;
    }
    const auto read = [](const char* path) {
        std::ifstream file(path, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
    };
    PictureBatch batch;
    batch.palette = read(argv[1]);
    if (batch.palette.size() != kPaletteBytes) {
        std::fprintf(stderr, "%s: not a palette of %zu bytes\n", argv[1], kPaletteBytes);
        return std::nullopt;
    }
    for (int i = 2; i < argc; ++i) {
        DecodedPicture picture;
        if (!DecodePlainBitmap(read(argv[i]), picture)) {
            std::fprintf(stderr, "%s: not a plain 24- or 32-bit 256 x 256 bitmap\n", argv[i]);
            return std::nullopt;
        }
        batch.pictures.push_back(std::move(picture));
    }
    return batch;
}

inline double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
