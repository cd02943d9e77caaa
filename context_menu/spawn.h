#pragma once

// Runs another program to its end. Meanwhile the windows keep repainting but
// take no input. Neither success nor failure is reported; a program that
// cannot be started returns at once.

#include <string>
#include <vector>

// A Windows command line: split by the Windows rules; the program is named in
// the program's path form (or natively), its arguments pass unchanged.
void RunProgram(const std::string& commandLine);

// Native arguments, program first, passed exactly as they are: no quoting, so
// any file name survives. Pass a std::vector: a braced pair of strings would
// also make a std::string.
void RunProgram(const std::vector<std::string>& nativeArguments);
