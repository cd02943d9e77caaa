#pragma once

// What the converter's two loop floors share (plain_loop.cpp, safe_loop.cpp):
// the converter's command line, output names and output bytes, with bare
// POSIX reads. Only how an output is written differs between them; each
// passes its own writer to RunFloorLoop.
//
//   PROGRAM to-bmp|to-texture [--palette FILE] --out FOLDER INPUT...

#include "floor_arguments.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace floor_loop {

constexpr std::size_t kTextureBytes = 65536;
constexpr std::size_t kPaletteBytes = 1024;
constexpr std::size_t kHeaderBytes = 54;
constexpr std::size_t kPixelOffset = kHeaderBytes + kPaletteBytes;
constexpr std::size_t kBitmapBytes = kPixelOffset + kTextureBytes;

// Reads up to `size` bytes from the start of the file, in one open, read and
// close where the file gives them at once; the count read, or -1.
inline ssize_t ReadFile(const char* path, std::uint8_t* into, std::size_t size)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = read(fd, into + total, size - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            close(fd);
            return -1;
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    close(fd);
    return static_cast<ssize_t>(total);
}

inline bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t size)
{
    for (std::size_t total = 0; total < size;) {
        const ssize_t put = write(fd, bytes + total, size - total);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        total += static_cast<std::size_t>(put);
    }
    return true;
}

// The converter's default name: the input's last element up to its second dot.
inline std::string DefaultName(const std::string& input)
{
    const std::size_t slash = input.rfind('/');
    std::string name = input.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t firstDot = name.find('.');
    if (firstDot != std::string::npos)
        name.resize(std::min(name.size(), name.find('.', firstDot + 1)));
    return name;
}

inline void Put(std::uint8_t*& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        *out++ = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t Get(const std::uint8_t* in, int bytes)
{
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | in[i];
    return value;
}

inline void PutHeaders(std::uint8_t* out)
{
    Put(out, 0x4D42, 2);           // "BM"
    Put(out, kBitmapBytes, 4);
    Put(out, 0, 2);
    Put(out, 0, 2);
    Put(out, kPixelOffset, 4);
    Put(out, 40, 4);               // info header size
    Put(out, 256, 4);              // width
    Put(out, 256, 4);              // height, bottom-up
    Put(out, 1, 2);                // planes
    Put(out, 8, 2);                // bits per pixel
    Put(out, 0, 4);                // uncompressed
    Put(out, kTextureBytes, 4);
    Put(out, 0, 4);                // pixels per metre, x and y
    Put(out, 0, 4);
    Put(out, 256, 4);              // colours used
    Put(out, 0, 4);                // colours important
}

// The bitmaps the converter writes, and nothing else: "BM", 256 x 256
// bottom-up, 8 bits, uncompressed.
inline bool IsOurBitmap(const std::uint8_t* bitmap)
{
    return Get(bitmap, 2) == 0x4D42 && Get(bitmap + 18, 4) == 256 && Get(bitmap + 22, 4) == 256
        && Get(bitmap + 28, 2) == 8 && Get(bitmap + 30, 4) == 0;
}

// Writes `size` bytes, made from the file `source`, as the file `target` in
// `folder`; false on any failure.
using Writer = bool (*)(const char* source, const std::string& folder, const std::string& target,
    const std::uint8_t* bytes, std::size_t size);

// The whole program: converts every input, counting failures; 0 when none
// failed, 1 when some did, 2 for a usage error.
inline int RunFloorLoop(int argc, char** argv, const char* program, Writer writeOutput)
{
    const std::optional<FloorArguments> args = ParseFloorArguments(argc, argv, program);
    if (!args)
        return 2;
    if (args->toBmp && !args->palette) {
        std::fprintf(stderr, "%s: to-bmp needs --palette\n", program);
        return 2;
    }
    const std::string folder = args->out;
    static std::uint8_t bitmap[kBitmapBytes];
    // One palette for the whole batch, read once, as the converter does.
    if (args->toBmp) {
        PutHeaders(bitmap);
        const ssize_t got = ReadFile(args->palette, bitmap + kHeaderBytes, kPaletteBytes);
        if (got < 0) {
            std::fprintf(stderr, "%s: cannot read %s\n", program, args->palette);
            return 1;
        }
        std::memset(bitmap + kHeaderBytes + got, 0, kPaletteBytes - static_cast<std::size_t>(got));
    }
    int failed = 0;
    for (int i = args->firstInput; i < argc; ++i) {
        const std::string name = DefaultName(argv[i]);
        bool done = false;
        if (args->toBmp) {
            // A short texture leaves zeros behind, as in the converter.
            const ssize_t got = ReadFile(argv[i], bitmap + kPixelOffset, kTextureBytes);
            if (got >= 0) {
                std::memset(bitmap + kPixelOffset + got, 0, kTextureBytes - static_cast<std::size_t>(got));
                done = writeOutput(argv[i], folder, folder + "/" + name + ".BMP", bitmap, kBitmapBytes);
            }
        } else {
            done = ReadFile(argv[i], bitmap, kBitmapBytes) == static_cast<ssize_t>(kBitmapBytes) && IsOurBitmap(bitmap)
                && writeOutput(argv[i], folder, folder + "/" + name, bitmap + kPixelOffset, kTextureBytes);
        }
        failed += !done;
    }
    if (failed) {
        std::fprintf(stderr, "%s: %d of %d files failed\n", program, failed, argc - args->firstInput);
        return 1;
    }
    return 0;
}

} // namespace floor_loop
