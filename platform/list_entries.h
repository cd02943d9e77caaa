#pragma once

// The one part of listing a folder that each system does its own way.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class EntryKind { File, Folder };

// Names of the entries of `folder` (program path form) of the given kind that
// match `pattern`, leaving out hidden ones and names the program cannot use;
// in no particular order. Empty optional when the folder cannot be read.
std::optional<std::vector<std::string>> ListEntries(std::string_view folder, std::string_view pattern, EntryKind kind);

} // namespace platform
