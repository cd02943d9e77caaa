/*
 * Hands out input names one at a time from two sources joined in order: the command line's
 * arguments and, where a lone "-" stands, a stream's entries. Next() keeps its place between
 * calls, so a caller loops until it gives nothing. InputNamesProblem() belongs before that loop,
 * on the bare arguments, and RefusalOf() inside it, on a name just given.
 */
#include "tools/convert/input_names.h"

#include <algorithm>
#include <istream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

InputNames::InputNames(std::vector<std::string> arguments, char separator, std::istream& standardInput)
    : m_arguments(std::move(arguments))
    , m_separator(separator)
    , m_standardInput(standardInput)
{
}

std::optional<std::string> InputNames::Next()
{
    for (;;) {
        if (m_readingStandardInput) {
            std::string name;
            while (std::getline(m_standardInput, name, m_separator)) {
                // Only for lines: with NUL as the separator a final CR belongs to the name.
                if (m_separator == '\n' && name.ends_with('\r'))
                    name.pop_back();
                if (!name.empty())
                    return name;
            }
            // The stream has run out, so the loop goes on behind the "-": a, -, b gives a, the
            // stream's names, then b.
            m_readingStandardInput = false;
        }
        if (m_nextArgument == m_arguments.size())
            return std::nullopt;
        // The index never goes back, so the argument can be moved out.
        std::string argument = std::move(m_arguments[m_nextArgument++]);
        if (argument != kFromStandardInput)
            return argument;
        m_readingStandardInput = true;
    }
}

std::optional<RefusedName> RefusalOf(const std::string& name)
{
    const std::size_t nul = name.find('\0');
    if (nul == std::string::npos)
        return std::nullopt;
    // The whole run of names could fill the screen: the first one says enough.
    return RefusedName{name.substr(0, nul) + "\\0...",
        "the names on standard input hold NUL bytes, as find -print0 separates them: add -0"};
}

std::optional<std::string> InputNamesProblem(const std::vector<std::string>& arguments, bool nulSeparated)
{
    const auto fromInput = std::count(arguments.begin(), arguments.end(), InputNames::kFromStandardInput);
    if (fromInput > 1)
        return "'-' (names from standard input) can be given only once";
    if (nulSeparated && fromInput == 0)
        return "-0 needs '-' among the inputs: it says how the names on standard input are separated";
    return std::nullopt;
}

void ReadStandardInputAsBytes()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
}
