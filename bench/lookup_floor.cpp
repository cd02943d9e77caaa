// The floor of remapping a picture by colour: one load a pixel from a table
// holding an index for every colour (16 MiB, filled before the clock
// starts), written bottom row first as RemapToTexture writes a texture.
// Prints the processor seconds for all pictures.
//
//   quillmarsh_lookup_floor PALETTE PICTURE...

#include "picture_batch.h"

int main(int argc, char** argv)
{
    const std::optional<PictureBatch> batch = LoadPictureBatch(argc, argv);
    if (!batch)
        return 2;
    std::vector<std::uint8_t> table(std::size_t{1} << 24);
    for (std::size_t colour = 0; colour < table.size(); ++colour)
        table[colour] = static_cast<std::uint8_t>(colour ^ colour >> 8 ^ colour >> 16);
    std::vector<std::uint8_t> texture(kTextureBytes);
    unsigned sum = 0; // read, so that no pass is left out

    const double start = ProcessorSeconds();
    for (const DecodedPicture& picture : batch->pictures) {
        for (std::size_t row = 0; row < kTextureSide; ++row) {
            const Rgb* in = &picture.rgb[row * kTextureSide];
            std::uint8_t* out = &texture[(kTextureSide - 1 - row) * kTextureSide];
            for (std::size_t x = 0; x < kTextureSide; ++x)
                out[x] = table[in[x] & 0xFFFFFF];
        }
        sum += texture[picture.rgb[0] & 0xFFFF];
    }
    const double seconds = ProcessorSeconds() - start;

    std::printf("%.6f\n", seconds);
    std::fprintf(stderr, "check sum %u\n", sum);
    return 0;
}
