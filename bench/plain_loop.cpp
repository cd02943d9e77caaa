// The plain floor quillmarsh-convert is measured against (convert_bench.sh):
// the same files, named the same way, each written the plainest way there
// is: open (truncating), read, convert, write, close. No safety: a failed
// write leaves a partial file, an existing file's contents are lost first.
// Problems are only counted.
//
//   quillmarsh_plain_loop to-bmp|to-texture [--palette FILE] --out FOLDER INPUT...

#include "floor_loop.h"

namespace {

bool WriteOver(const char*, const std::string&, const std::string& target, const std::uint8_t* bytes, std::size_t size)
{
    const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool written = floor_loop::WriteAll(fd, bytes, size);
    return close(fd) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    return floor_loop::RunFloorLoop(argc, argv, "quillmarsh_plain_loop", WriteOver);
}
