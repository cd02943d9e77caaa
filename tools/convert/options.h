#pragma once

// The converter's commands and options, in one table from which its parsing,
// the option lines of its --help, its manual page's option list and its bash
// completion are all made: an option added here is taken, described and
// completed everywhere at once. Only the standard library, so that a small
// program run at build time can write the manual and the completion from it.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class Command { ToBmp, ToTexture, Check, Watch };

// The commands, as typed.
struct CommandName {
    Command command;
    std::string_view name;
};
std::span<const CommandName> CommandNames();

enum class OptionId { Out, Palette, Remap, NoClobber, Backup, StandardInput, NulSeparated, EndOfOptions, Help, Version };

// What an option's value names, which is what completes it.
enum class ValueKind { None, Folder, Palette };

struct Option {
    OptionId id;
    std::string_view shortName; // "-o"; empty when there is none
    std::string_view longName;  // "--out"; empty when there is none
    std::string_view argument;  // the value's name, "FOLDER"; empty for an option that takes none
    ValueKind value;
    unsigned commands;          // bits of CommandBit(); none for an option given alone, instead of a command
    bool required;              // each command that takes it needs a value for it
    std::string_view group;     // options of one group exclude each other; --help lists them under its name
    bool nested;                // --help lists it indented, under the line before
    std::string_view help;      // --help's lines, '\n' between them; empty: not among the option lines
    std::string_view manual;    // the manual page's paragraph (troff), after its name line

    bool TakenBy(Command command) const;
};

constexpr unsigned CommandBit(Command command)
{
    return 1u << static_cast<unsigned>(command);
}

// Every option, in the manual page's order.
std::span<const Option> Options();

// A group's heading in --help, above its options.
struct OptionGroup {
    std::string_view name;
    std::string_view help;
};
std::span<const OptionGroup> OptionGroups();

// The option `spelling` ("-o", "--out") names, or null.
const Option* OptionNamed(std::string_view spelling);

// The option given alone in place of a command ("--help"), when `argument` is one.
const Option* AloneOption(std::string_view argument);

// One option as given, with its value (empty for an option that takes none).
struct GivenOption {
    const Option* option;
    std::string value;
};

struct CommandLine {
    Command command;
    std::vector<GivenOption> options; // in the order given
    std::vector<std::string> inputs;  // in the order given, "-" among them
};

// The command, its options and its inputs from `arguments` (the command line
// after the program's name, command first), or what is wrong with them for a
// usage error. A lone "-" is an input; after "--" every argument is one.
std::variant<CommandLine, std::string> ParseCommandLine(std::vector<std::string> arguments);

// The option lines of --help: each option with help lines, its names in a
// column, its groups' headings above their options.
std::string HelpOptionLines();
