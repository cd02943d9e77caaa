#pragma once

// Between the planted fault (file_faults.cpp) and each system's failing calls.

#include "tests/platform/file_faults.h"

#include <cstdint>
#include <functional>
#include <string>

namespace file_faults {

// Where a child process finds its fault.
inline constexpr char kEnvironmentName[] = "QUILLMARSH_FILE_FAULT";
// Sets the environment variable `name` of this process, or removes it (nullptr).
void SetEnvironmentValue(const char* name, const std::string* value);

// What the planted fault makes of one call: fail with `error`, or go on
// moving at most `limit` bytes.
struct Verdict {
    bool fail = false;
    int error = 0;
    std::size_t limit = static_cast<std::size_t>(-1);
};

// Counts a call on `handle` against the fault, planted or taken from the
// environment; `pathOf` gives the handle's file's path, asked only when the
// fault names a part of one.
Verdict Consult(Call call, std::intptr_t handle, const std::function<std::string()>& pathOf);

} // namespace file_faults
