/*
 * Splits a command line into arguments and joins arguments into one that splits back into the same
 * list. The first element follows its own rule: quotes in it only group, while in later ones a
 * backslash can escape a quote.
 */
#include "platform/process.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsQuotes(std::string_view argument)
{
    // Without its quotes an empty argument would vanish among the blanks when the line is split.
    return argument.empty() || argument.find_first_of(" \t\"") != std::string_view::npos;
}

// Backslashes are literal except before a quote, and the closing quote counts
// as one: only the runs ahead of a quote are doubled.
void AppendQuoted(std::string& line, std::string_view argument)
{
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Before a quote, n backslashes become 2n + 1, the last one escaping the quote: a\"b is
        // written as "a\\\"b".
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    if (i == line.size())
        return arguments;

    // The program's path: quotes only group, so "C:\My Tools\x.exe" keeps its backslashes.
    std::string program;
    bool quoted = false;
    // An unclosed quote takes in the rest of the line, blanks included.
    for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else
            program += line[i];
    }
    arguments.push_back(std::move(program));

    for (;;) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size())
            return arguments;
        std::string argument;
        quoted = false;
        while (i < line.size() && (quoted || !IsBlank(line[i]))) {
            std::size_t backslashes = 0;
            for (; i < line.size() && line[i] == '\\'; ++i)
                ++backslashes;
            if (i < line.size() && line[i] == '"') {
                // Two backslashes and a quote give one backslash and switch quoting; three give
                // one backslash and a literal quote.
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1)
                    argument += '"';
                else
                    quoted = !quoted;
                ++i;
            } else if (backslashes > 0) {
                argument.append(backslashes, '\\');
            } else {
                argument += line[i++];
            }
        }
        // Reached with nothing collected too, so a bare "" still counts as an argument.
        arguments.push_back(std::move(argument));
    }
}

std::string JoinCommandLine(const std::vector<std::string>& arguments)
{
    // A quote inside the program's path cannot be escaped, so the result is an empty line, as it
    // is when there is no program.
    if (arguments.empty() || arguments.front().empty() || arguments.front().find('"') != std::string::npos)
        return {};
    // The program's quotes only group, so wrapping it whole keeps even a trailing backslash.
    const std::string& program = arguments.front();
    std::string line = program.find_first_of(" \t") == std::string::npos ? program : '"' + program + '"';
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        line += ' ';
        if (NeedsQuotes(arguments[i]))
            AppendQuoted(line, arguments[i]);
        else
            line += arguments[i];
    }
    return line;
}

} // namespace platform
