#pragma once

#include "engine/host.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kSaveDialogTitle = "Save Texture under the custom name";

// The output path for `sourcePath` in `folder`. With default names it is the
// folder, "\", the source's file name and `defaultSuffix`, asking nothing.
// Otherwise the user is offered the source's base name in `folder`, asked
// before an existing file is replaced, and the answer is used unchanged;
// nothing when the user cancels.
std::optional<std::string> ChooseOutputName(ConversionHost& host, std::string_view sourcePath,
    const std::string& folder, std::string_view filter, std::string_view defaultSuffix);
