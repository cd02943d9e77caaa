#include "tools/convert/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

int FinishStandardOutput(int status)
{
    errno = 0;
    std::cout.flush();
    bool lost = std::cout.bad() || std::fflush(stdout) != 0 || std::ferror(stdout);
    int error = errno;
    // Some failures show only at the close (a file on a network share); any
    // flush at exit then finds nothing left to write.
    if (std::fclose(stdout) != 0 && !lost) {
        lost = true;
        error = errno;
    }
    if (!lost)
        return status;
    std::cerr << "quillmarsh-convert: standard output could not be written"
              << (error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string()) << "\n";
    return status > 1 ? status : 1;
}
