// The least any converter must do per file, one thread: read the input's
// bytes and write the output's number of bytes, each file opened, used once
// and closed. No headers, no palette, no checks, no safety (a truncating
// open): the floor below the plain loop, so the converter's time can be read
// as "k x the unavoidable input and output".
//
//   quillmarsh_bare_minimum to-bmp|to-texture [--palette FILE] --out FOLDER INPUT...
//
// to-bmp reads 65,536 bytes and writes 66,614; to-texture the other way round.
// --palette is accepted and ignored, so the command line is the converter's.
// Outputs are named after the input's last element; their content is not a
// conversion. Exits 1 when any file could not be read or written.

#include "floor_arguments.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kTextureBytes = 65536;
constexpr std::size_t kBitmapBytes = 54 + 1024 + kTextureBytes;

bool ReadAll(const char* path, std::uint8_t* into, std::size_t size)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::size_t total = 0;
    while (total < size) {
        const ssize_t got = read(fd, into + total, size - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    close(fd);
    return total == size;
}

bool WriteAll(const std::string& target, const std::uint8_t* bytes, std::size_t size)
{
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    std::size_t total = 0;
    while (total < size) {
        const ssize_t put = write(fd, bytes + total, size - total);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        total += static_cast<std::size_t>(put);
    }
    return close(fd) == 0 && total == size;
}

std::string LastElement(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<FloorArguments> args = ParseFloorArguments(argc, argv, "quillmarsh_bare_minimum");
    if (!args)
        return 2;
    const bool toBmp = args->toBmp;
    const char* out = args->out;
    const int first = args->firstInput;

    const std::size_t readBytes = toBmp ? kTextureBytes : kBitmapBytes;
    const std::size_t writeBytes = toBmp ? kBitmapBytes : kTextureBytes;
    static std::uint8_t buffer[kBitmapBytes];
    const std::string folder = std::string(out) + "/";
    int failed = 0;
    for (int i = first; i < argc; ++i)
        failed += !(ReadAll(argv[i], buffer, readBytes) && WriteAll(folder + LastElement(argv[i]), buffer, writeBytes));
    if (failed) {
        std::fprintf(stderr, "quillmarsh_bare_minimum: %d of %d files failed\n", failed, argc - first);
        return 1;
    }
    return 0;
}
