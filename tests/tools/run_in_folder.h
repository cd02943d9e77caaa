#pragma once

// Runs a program in a scratch folder, as a user would from a shell there, and
// collects what it printed: the converter's tests all drive it this way.

#include "platform/process.h"
#include "tests/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

struct RunResult {
    int status; // -1 when the program could not be run
    std::string out;
    std::string err;
};

// Text mode: a Windows program ends its lines with CR LF.
inline std::string Slurp(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline RunResult RunIn(const TempFolder& folder, const std::vector<std::string>& arguments)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.native());
    std::optional<platform::ChildProcess> child =
        platform::ChildProcess::Start(arguments, {folder.Native(".out"), folder.Native(".err")});
    std::filesystem::current_path(previous);
    if (!child || !child->WaitFor(-1))
        return {-1, "", "not run"};
    return {child->ExitCode().value_or(-1), Slurp(folder.Native(".out")), Slurp(folder.Native(".err"))};
}
