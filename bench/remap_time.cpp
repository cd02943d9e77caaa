// Processor time of the engine's remapping alone (RemapToTexture), on
// pictures decoded before the clock starts: one PaletteMatcher for all, as a
// batch has it, or with --matcher-per-picture a new one for each, as a
// single picture has it. Prints the seconds for all pictures.
//
//   quillmarsh_remap_time [--matcher-per-picture] PALETTE PICTURE...

#include "picture_batch.h"

#include <cstring>

int main(int argc, char** argv)
{
    const bool perPicture = argc > 1 && std::strcmp(argv[1], "--matcher-per-picture") == 0;
    if (perPicture) {
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    const std::optional<PictureBatch> batch = LoadPictureBatch(argc, argv);
    if (!batch)
        return 2;
    const std::span<const std::uint8_t, kPaletteBytes> palette(batch->palette.data(), kPaletteBytes);
    std::vector<std::uint8_t> texture(kTextureBytes);
    std::size_t moved = 0;

    const double start = ProcessorSeconds();
    std::optional<PaletteMatcher> matcher;
    for (const DecodedPicture& picture : batch->pictures) {
        if (perPicture || !matcher)
            matcher.emplace(palette);
        moved += RemapToTexture(picture, *matcher, std::span<std::uint8_t, kTextureBytes>(texture));
    }
    const double seconds = ProcessorSeconds() - start;

    std::printf("%.6f\n", seconds);
    std::fprintf(stderr, "%zu pixels took a nearest colour\n", moved);
    return 0;
}
