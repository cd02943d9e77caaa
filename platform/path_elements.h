#pragma once

// Taking paths apart: the native sides of drives.h, and callers that need a
// path's separators.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// The names in `path`, split on runs of separators of either kind, with "."
// dropped and ".." taking back the name before it, never climbing above the
// first element.
std::vector<std::string_view> NormalisedElements(std::string_view path);

// Appends those names to `out`, each after `separator` where `out` does not
// end in one already; ".." takes back only a name appended here. No list is
// made, for the paths every file's open converts.
void AppendNormalised(std::string& out, std::string_view path, char separator);

} // namespace platform
