#pragma once

// The Recycle Bin of a drive, as the shell counts it. The shell reads no
// entry back by name, so tests see what a replacement put there by the
// number of items and their bytes.

#include <windows.h>
#include <shellapi.h>

#include <filesystem>

struct RecycleBinTotals {
    long long items = -1;
    long long bytes = -1;
    bool operator==(const RecycleBinTotals&) const = default;
};

// The bin of the drive holding `native`; both -1 when it has none.
inline RecycleBinTotals RecycleBinOf(const std::filesystem::path& native)
{
    wchar_t root[MAX_PATH + 1] = {};
    SHQUERYRBINFO bin{};
    bin.cbSize = sizeof bin;
    if (!GetVolumePathNameW(native.c_str(), root, MAX_PATH) || FAILED(SHQueryRecycleBinW(root, &bin)))
        return {};
    return {bin.i64NumItems, bin.i64Size};
}
