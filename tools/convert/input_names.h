#pragma once

// The input names of a conversion or check. On the command line a lone "-"
// stands for the names read from standard input, one per line, or separated
// by NUL bytes with -0, so that `find ... -print0 | quillmarsh-convert ... -0 -`
// takes a folder of any size: names are read one at a time as they are
// needed, never gathered into one list. A file named "-" is given as "./-".

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class InputNames {
public:
    static constexpr char kFromStandardInput[] = "-";

    // `arguments` in command-line order, "-" where standard input's names go.
    InputNames(std::vector<std::string> arguments, char separator, std::istream& standardInput);

    // The next name; nothing once all are given. Empty entries in standard
    // input (a blank line, a trailing separator) are passed over, and a line's
    // CR before its LF is no part of its name: a list made on Windows works.
    std::optional<std::string> Next();

private:
    std::vector<std::string> m_arguments;
    std::size_t m_nextArgument = 0;
    bool m_readingStandardInput = false;
    char m_separator;
    std::istream& m_standardInput;
};

// A name Next() gave that names no file: as it may be shown, and why. Lines
// of standard input that hold NUL bytes are names from find -print0 run
// together: the open would stop at the first NUL, so none is taken.
struct RefusedName {
    std::string shown;
    std::string reason;
};
std::optional<RefusedName> RefusalOf(const std::string& name);

// What is wrong with the names and -0 given together, for a usage error:
// standard input can be read only once, and -0 says how to read it.
std::optional<std::string> InputNamesProblem(const std::vector<std::string>& arguments, bool nulSeparated);

// Standard input as bytes, for NUL-separated names: Windows reads it as text
// by default. Elsewhere there is no difference.
void ReadStandardInputAsBytes();
