#pragma once

// File-name wildcards as a Windows file list applies them: '*' is any run of
// characters, '?' exactly one, letters match without regard to case, and a
// pattern ending in ".*" also takes a name without any dot ("*.*" is every name).

#include <string_view>

namespace platform {

bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Ordering of a Windows file list: case-insensitive, byte order breaking ties.
bool ListsBefore(std::string_view a, std::string_view b);

} // namespace platform
