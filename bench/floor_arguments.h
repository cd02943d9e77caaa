#pragma once

// The command line the converter's floors share with the converter itself:
//
//   PROGRAM to-bmp|to-texture [--palette FILE] --out FOLDER INPUT...

#include <cstdio>
#include <cstring>
#include <optional>

struct FloorArguments {
    bool toBmp = false;
    const char* palette = nullptr; // nullptr when not given
    const char* out = nullptr;
    int firstInput = 0; // argv[firstInput..argc) are the inputs
};

// The arguments, or nothing after printing a usage line naming `program`.
inline std::optional<FloorArguments> ParseFloorArguments(int argc, char** argv, const char* program)
{
    FloorArguments args;
    const bool command = argc >= 2
        && ((args.toBmp = std::strcmp(argv[1], "to-bmp") == 0) || std::strcmp(argv[1], "to-texture") == 0);
    int first = 2;
    for (; command && first + 1 < argc; first += 2) {
        if (std::strcmp(argv[first], "--palette") == 0)
            args.palette = argv[first + 1];
        else if (std::strcmp(argv[first], "--out") == 0)
            args.out = argv[first + 1];
        else
            break;
    }
    args.firstInput = first;
    if (!command || !args.out || first >= argc) {
        std::fprintf(stderr, "usage: %s to-bmp|to-texture [--palette FILE] --out FOLDER INPUT...\n", program);
        return std::nullopt;
    }
    return args;
}
