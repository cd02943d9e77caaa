#pragma once

// What tests need of the system they run on: portable helpers here, and the
// few that differ per system declared here and defined in
// tests/platform/posix/ or tests/platform/windows/, chosen by CMake.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// `count` bytes of one value: file contents that show which write they came from.
inline std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t value)
{
    return std::vector<std::uint8_t>(count, value);
}

// True while this process holds the file open (on Windows: while any process
// holds it open without sharing it for reading).
bool IsHeldOpen(const std::filesystem::path& native);

// The system's own words, as the platform layer reports them, for a file that
// does not exist and for opening a folder as a file. Windows words differ
// between versions (and under wine), so they are asked of the system there.
std::string MissingFileReason();
std::string FolderAsFileReason();

// Read-only as each system has it: no write permission bits on POSIX, the
// read-only attribute on Windows; std::filesystem maps one to the other.
inline void SetReadOnly(const std::filesystem::path& native, bool readOnly)
{
    using std::filesystem::perms;
    constexpr perms kWrite = perms::owner_write | perms::group_write | perms::others_write;
    std::filesystem::permissions(native, readOnly ? kWrite : perms::owner_write,
        readOnly ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
}

// Copies `program` into folders made under `base` so that the copy's native
// path is exactly `length` characters long; returns that path. Windows takes
// a program path of up to 259 characters (MAX_PATH with its terminating zero)
// through the ANSI calls, so 256 to 259 is long enough to catch a 255- or
// 256-character buffer and short enough to start everywhere.
inline std::filesystem::path CopyToPathOfLength(const std::filesystem::path& program,
    const std::filesystem::path& base, std::size_t length)
{
    const std::filesystem::path name = program.filename();
    std::filesystem::path folder = base;
    std::size_t current = (folder / name).string().size();
    std::size_t missing = length > current ? length - current : 0;
    // Each folder adds its name and one separator; a gap of one could not be filled.
    while (missing >= 2) {
        std::size_t take = std::min<std::size_t>(missing - 1, 50);
        if (missing - (take + 1) == 1)
            --take;
        folder /= std::string(take, 'd');
        missing -= take + 1;
    }
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(program, folder / name);
    return folder / name;
}
