#pragma once

#include "engine/host.h"

#include <optional>
#include <string>
#include <string_view>

// Flags of the custom-name save dialog: 2054.
inline constexpr int kSaveDialogFlags
    = dialog_flags::kOverwritePrompt | dialog_flags::kHideReadOnly | dialog_flags::kPathMustExist;
inline constexpr std::string_view kSaveDialogTitle = "Save Texture under the custom name";

// The output path for `sourcePath` in `folder`. With default names ticked (or
// greyed) it is the folder, "\", the source's file name and `defaultSuffix`,
// asking nothing. Otherwise the save dialog proposes the source's base name in
// `folder` and its answer is used unchanged; nothing when the user cancels.
std::optional<std::string> ChooseOutputName(ConversionHost& host, std::string_view sourcePath,
    const std::string& folder, std::string_view filter, std::string_view defaultSuffix);
