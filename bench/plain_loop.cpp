// The floor quillmarsh-convert is measured against (convert_bench.sh): the
// same files, named the same way and replaced the same safe way, with bare
// POSIX calls and nothing else. Problems are only counted.
//
//   quillmarsh_plain_loop to-bmp|to-texture [--palette FILE] --out FOLDER INPUT...

#include "floor_arguments.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kTextureBytes = 65536;
constexpr std::size_t kPaletteBytes = 1024;
constexpr std::size_t kHeaderBytes = 54;
constexpr std::size_t kPixelOffset = kHeaderBytes + kPaletteBytes;
constexpr std::size_t kBitmapBytes = kPixelOffset + kTextureBytes;

// Reads up to `size` bytes from the start of the file; the count read, or -1.
ssize_t ReadFile(const char* path, std::uint8_t* into, std::size_t size)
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

// A short file leaves zeros behind, as in the converter.
bool ReadPadded(const char* path, std::uint8_t* into, std::size_t size)
{
    const ssize_t got = ReadFile(path, into, size);
    if (got < 0)
        return false;
    std::memset(into + got, 0, size - static_cast<std::size_t>(got));
    return true;
}

// Writes a new file next to the target and renames it over the target, keeping
// an existing target's mode and refusing a read-only one, as the converter does.
bool ReplaceFile(const std::string& target, const std::uint8_t* bytes, std::size_t size)
{
    static unsigned counter = 0;
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0))
        return false;

    const std::size_t slash = target.rfind('/');
    const std::string temp = target.substr(0, slash + 1) + "." + target.substr(slash + 1) + "."
        + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    if (exists)
        fchmod(fd, existing.st_mode & 07777);

    bool written = true;
    for (std::size_t total = 0; written && total < size;) {
        const ssize_t put = write(fd, bytes + total, size - total);
        if (put < 0 && errno == EINTR)
            continue;
        written = put > 0;
        total += written ? static_cast<std::size_t>(put) : 0;
    }
    if (close(fd) != 0 || !written || rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// The converter's default name: the input's last element up to its second dot.
std::string DefaultName(const std::string& input)
{
    const std::size_t slash = input.rfind('/');
    std::string name = input.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t firstDot = name.find('.');
    if (firstDot != std::string::npos)
        name.resize(std::min(name.size(), name.find('.', firstDot + 1)));
    return name;
}

void Put(std::uint8_t*& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        *out++ = static_cast<std::uint8_t>(value >> (8 * i));
}

void PutHeaders(std::uint8_t* out)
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

bool ToBmp(const std::string& input, const char* palette, const std::string& out, std::uint8_t* bitmap)
{
    PutHeaders(bitmap);
    if (!ReadPadded(input.c_str(), bitmap + kPixelOffset, kTextureBytes)
        || !ReadPadded(palette, bitmap + kHeaderBytes, kPaletteBytes))
        return false;
    return ReplaceFile(out + "/" + DefaultName(input) + ".BMP", bitmap, kBitmapBytes);
}

bool ToTexture(const std::string& input, const std::string& out, std::uint8_t* bitmap)
{
    if (ReadFile(input.c_str(), bitmap, kBitmapBytes) != static_cast<ssize_t>(kBitmapBytes))
        return false;
    return ReplaceFile(out + "/" + DefaultName(input), bitmap + kPixelOffset, kTextureBytes);
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<FloorArguments> args = ParseFloorArguments(argc, argv, "quillmarsh_plain_loop");
    if (!args)
        return 2;
    if (args->toBmp && !args->palette) {
        std::fputs("quillmarsh_plain_loop: to-bmp needs --palette\n", stderr);
        return 2;
    }
    const bool toBmp = args->toBmp;
    const char* palette = args->palette;
    const std::string out = args->out;
    const int first = args->firstInput;

    static std::uint8_t bitmap[kBitmapBytes];
    int failed = 0;
    for (int i = first; i < argc; ++i)
        failed += !(toBmp ? ToBmp(argv[i], palette, out, bitmap) : ToTexture(argv[i], out, bitmap));
    if (failed) {
        std::fprintf(stderr, "quillmarsh_plain_loop: %d of %d files failed\n", failed, argc - first);
        return 1;
    }
    return 0;
}
