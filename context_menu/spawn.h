#pragma once

// Runs another program to its end. Meanwhile every window keeps repainting,
// but what the user clicks or types in any of them is dropped for good: none
// of it is carried out once the program has ended. A program that cannot be
// started returns at once with the reason; nothing is shown here.

#include "platform/process.h"

#include <optional>
#include <string>
#include <vector>

// Native arguments, program first, passed exactly as they are: no quoting, so
// any file name survives. Nothing once the program has ended; why not when it
// could not be started.
std::optional<platform::StartError> RunProgram(const std::vector<std::string>& nativeArguments);
