/*
 * Turns a command line into a command, its options and its inputs, and lays out the option part of
 * --help, both from one constant table of options. ParseCommandLine() finds the command first,
 * then matches each word that is an option against the table, checks that the command takes it and
 * that no other of its group came before, and last looks for required values that are missing. A
 * parsed option points at its entry in the table, so two spellings of one option are equal by
 * address. The first problem met ends the parsing and is returned as a message.
 */
#include "tools/convert/options.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// One bit for each command, so an option's commands are a single mask that TakenBy() tests.
constexpr unsigned kToBmp = CommandBit(Command::ToBmp);
constexpr unsigned kToTexture = CommandBit(Command::ToTexture);
constexpr unsigned kCheck = CommandBit(Command::Check);
constexpr unsigned kWatch = CommandBit(Command::Watch);
// A new command has to be added here as well, or it will refuse --palette and not list "--".
constexpr unsigned kEveryCommand = kToBmp | kToTexture | kCheck | kWatch;

constexpr std::array kCommandNames{
    CommandName{Command::ToBmp, "to-bmp"},
    CommandName{Command::ToTexture, "to-texture"},
    CommandName{Command::Check, "check"},
    CommandName{Command::Watch, "watch"},
};

// The group's name links its heading in kGroups to its options in kOptions. Options that share it
// exclude each other, and --help prints it as the heading above them.
constexpr char kExisting[] = "EXISTING";

constexpr std::array kGroups{
    OptionGroup{kExisting, "what becomes of an output file that exists already\n(default: replaced)"},
};

// `watch` converts each save over the texture of the one before, and takes
// no names on standard input: neither EXISTING nor -0 means anything there.
constexpr std::array kOptions{
    Option{
        .id = OptionId::Out,
        .shortName = "-o",
        .longName = "--out",
        .argument = "FOLDER",
        .value = ValueKind::Folder,
        .commands = kToBmp | kToTexture | kWatch,
        .required = true,
        .group = {},
        .nested = false,
        .help = "the folder to write into; it must exist",
        .manual = "The folder to write into; it must exist.",
    },
    Option{
        .id = OptionId::Palette,
        .shortName = "-p",
        .longName = "--palette",
        .argument = "FILE",
        .value = ValueKind::Palette,
        .commands = kEveryCommand,
        .required = false,
        .group = {},
        .nested = false,
        .help = "the palette (default: the pal.bin --version names)",
        .manual = R"troff(The 1,024\-byte palette, in place of the default one (see
.BR FILES ).)troff",
    },
    // --help describes it with the commands it changes.
    Option{
        .id = OptionId::Remap,
        .shortName = {},
        .longName = "--remap",
        .argument = {},
        .value = ValueKind::None,
        .commands = kToTexture | kCheck | kWatch,
        .required = false,
        .group = {},
        .nested = false,
        .help = {},
        .manual = R"troff(With
.BR to\-texture :
read any 256 x 256 BMP (any header, bit depth, compression or row order) or
PNG and give each pixel the palette index of its colour, or of the nearest
colour; a warning counts the pixels that took a nearest one. A picture that
.B to\-texture
refuses, or whose colour table is not the palette's, converts this way.
A 16\-bit bitmap's channels are widened by repeating their bits, so its
white is white (255), as every viewer shows it. A texture has no transparency:
a fully transparent pixel takes the colour stored under it, and a warning says
how many did and which palette colour they took. A palette that cannot be
read is said once, named as given with the system's reason, and nothing is
converted. With
.BR check ,
checks each file as this conversion would take it.)troff",
    },
    Option{
        .id = OptionId::NoClobber,
        .shortName = "-n",
        .longName = "--no-clobber",
        .argument = {},
        .value = ValueKind::None,
        .commands = kToBmp | kToTexture,
        .required = false,
        .group = kExisting,
        .nested = true,
        .help = "keep it and skip the input, saying so on standard error\n(not a problem for the exit status)",
        .manual = R"troff(Keep whatever has the output's name when the new file is to get it (a file
made meanwhile, a dangling symbolic link too): the input is skipped, with
.I "input: skipped: FOLDER/NAME exists"
on standard error; that is not a problem for the exit status.)troff",
    },
    Option{
        .id = OptionId::Backup,
        .shortName = "-b",
        .longName = "--backup",
        .argument = {},
        .value = ValueKind::None,
        .commands = kToBmp | kToTexture,
        .required = false,
        .group = kExisting,
        .nested = true,
        .help = "keep it as NAME~, replacing an older NAME~",
        .manual = R"troff(Keep an output file that exists already as
.IR NAME~ ,
replacing an older
.IR NAME~ .
Without either option an existing output file is replaced.)troff",
    },
    // Not an option but a name, listed with them. In --help its sentence
    // runs on through the lines of -0, listed under it.
    Option{
        .id = OptionId::StandardInput,
        .shortName = "-",
        .longName = {},
        .argument = {},
        .value = ValueKind::None,
        .commands = kToBmp | kToTexture | kCheck,
        .required = false,
        .group = {},
        .nested = false,
        .help = "among the inputs: the names on standard input, one per",
        .manual = R"troff(Among the inputs: the names read from standard input, one per line, in its
place in the order; a CR before the line feed is no part of a name. A line
that holds NUL bytes is refused: add
.BR \-0 .
A file named
.B \-
is given as
.BR ./\- .)troff",
    },
    Option{
        .id = OptionId::NulSeparated,
        .shortName = "-0",
        .longName = {},
        .argument = {},
        .value = ValueKind::None,
        .commands = kToBmp | kToTexture | kCheck,
        .required = false,
        .group = {},
        .nested = true,
        .help = "line, or separated by NUL bytes (find ... -print0);\na file named - is ./-",
        .manual = R"troff(The names on standard input are separated by NUL bytes, as
.B find \-print0
writes them, so a name may hold any character but NUL.)troff",
    },
    Option{
        .id = OptionId::EndOfOptions,
        .shortName = {},
        .longName = "--",
        .argument = {},
        .value = ValueKind::None,
        .commands = kEveryCommand,
        .required = false,
        .group = {},
        .nested = false,
        .help = "ends the options: a name after it may begin with -\n"
                "(-x.xaf); any other argument beginning with - is an option",
        .manual = R"troff(Ends the options: a name after it may begin with
.B \-
(such as
.IR \-x.xaf ).
Any other argument that begins with
.B \-
is taken for an option, and an unknown one is a usage error.)troff",
    },
    // Given alone; --help's synopsis names them.
    Option{
        .id = OptionId::Help,
        .shortName = "-h",
        .longName = "--help",
        .argument = {},
        .value = ValueKind::None,
        .commands = 0,
        .required = false,
        .group = {},
        .nested = false,
        .help = {},
        .manual = "Print a short usage text and exit.",
    },
    Option{
        .id = OptionId::Version,
        .shortName = {},
        .longName = "--version",
        .argument = {},
        .value = ValueKind::None,
        .commands = 0,
        .required = false,
        .group = {},
        .nested = false,
        .help = {},
        .manual = "Print the version and the palette used by default, and exit.",
    },
};

// Where --help's descriptions begin.
constexpr std::size_t kHelpColumn = 22;

// The name must match in full: there are no abbreviations, and case counts.
std::optional<Command> CommandNamed(std::string_view name)
{
    for (const CommandName& command : kCommandNames)
        if (command.name == name)
            return command.command;
    return std::nullopt;
}

// "--no-clobber and --backup cannot be used together" when `option` joins
// another of its group given before.
std::optional<std::string> GroupConflict(const std::vector<GivenOption>& given, const Option& option)
{
    // An option without a group never conflicts, so --out or --palette may be repeated.
    if (option.group.empty())
        return std::nullopt;
    const bool other = std::ranges::any_of(given, [&](const GivenOption& earlier) {
        // Compared by address, so the same option again is no conflict: -n --no-clobber passes, as
        // both lead to one entry, while -n -b does not.
        return earlier.option != &option && earlier.option->group == option.group;
    });
    if (!other)
        return std::nullopt;
    // Names the whole group in the table's order, whichever option came first: -b -n gives the
    // same message as -n -b. It uses the long names, so an option in a group needs one.
    std::string names;
    for (const Option& member : kOptions)
        if (member.group == option.group)
            names += (names.empty() ? "" : " and ") + std::string(member.longName);
    return names + " cannot be used together";
}

// "no --out folder given" for a required option the command has no value for.
std::optional<std::string> MissingValue(const CommandLine& line)
{
    for (const Option& option : kOptions) {
        if (!option.required || !option.TakenBy(line.command))
            continue;
        // Searched from the end because the last one given is the one that counts: "-o a --out="
        // leaves an empty value and is refused, though the first had a folder.
        const auto last = std::ranges::find_if(line.options.rbegin(), line.options.rend(),
            [&](const GivenOption& given) { return given.option == &option; });
        if (last == line.options.rend() || last->value.empty()) {
            std::string argument(option.argument);
            // FOLDER becomes "folder" for the message. The lambda takes unsigned char because
            // std::tolower is undefined for negative values other than EOF.
            std::ranges::transform(argument, argument.begin(),
                [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            return "no " + std::string(option.longName) + " " + argument + " given";
        }
    }
    return std::nullopt;
}

} // namespace

// With a mask of 0 this is false for every command, which is why --help after a command is an
// unknown option there.
bool Option::TakenBy(Command command) const
{
    return (commands & CommandBit(command)) != 0;
}

std::span<const CommandName> CommandNames()
{
    return kCommandNames;
}

// The table lives as long as the program, so pointers to its entries may be kept, as GivenOption
// does. Its order is also the order of --help and of the manual's entries.
std::span<const Option> Options()
{
    return kOptions;
}

std::span<const OptionGroup> OptionGroups()
{
    return kGroups;
}

const Option* OptionNamed(std::string_view spelling)
{
    const auto found = std::ranges::find_if(kOptions, [&](const Option& option) {
        // An option lacking a short or long name holds an empty one, so without the first test an
        // empty spelling would match --remap.
        return !spelling.empty() && (option.shortName == spelling || option.longName == spelling);
    });
    return found == kOptions.end() ? nullptr : &*found;
}

const Option* AloneOption(std::string_view argument)
{
    const Option* option = OptionNamed(argument);
    // An empty command mask is what marks an option as one given alone, so --remap gives nullptr
    // here just as an unknown word does.
    return option && option->commands == 0 ? option : nullptr;
}

std::variant<CommandLine, std::string> ParseCommandLine(std::vector<std::string> arguments)
{
    // The command must be there: at() throws on an empty list, and Run() turns that case away
    // first. The reference stays good for later messages, as the loop starts at 1 and moves only
    // from the words after it.
    const std::string& name = arguments.at(0);
    const std::optional<Command> command = CommandNamed(name);
    if (!command)
        return "unknown command '" + name + "'";
    CommandLine line{*command, {}, {}};
    line.inputs.reserve(arguments.size() - 1);
    bool optionsDone = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string& argument = arguments[i];
        // A lone "-" is the names on standard input; after "--" a name may begin with "-".
        if (optionsDone || argument == "-" || !argument.starts_with('-')) {
            // Inputs may stand before, between or after the options, and keep their order. An
            // empty argument lands here too.
            line.inputs.push_back(std::move(argument));
            continue;
        }
        // Handled before the table is asked, so "--" never enters line.options. A second one is an
        // input, as optionsDone is tested first.
        if (argument == "--") {
            optionsDone = true;
            continue;
        }
        // --out=FOLDER and --palette=FILE, as GNU tools take them.
        const std::size_t equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
        // For --out=tiles, equals is 5: "--out" is looked up and "tiles" is the value. Without an
        // equals sign npos makes substr take the whole word. A short option is not split, so
        // -o=tiles is unknown, and --remap=x is refused because --remap takes no value.
        const Option* option = OptionNamed(std::string_view(argument).substr(0, equals));
        // Not taken for a file: a mistyped option would otherwise be "not found" at best.
        if (!option || !option->TakenBy(*command) || (equals != std::string::npos && option->argument.empty()))
            return "unknown option '" + argument + "' for " + name + " (a file whose name begins with - goes after --)";
        // A value in the next word is taken whatever it looks like: in "-o -p" the folder is "-p".
        // Stepping i keeps that word from being read again as an option or input.
        std::string value;
        if (equals != std::string::npos)
            value = argument.substr(equals + 1);
        else if (!option->argument.empty() && i + 1 < arguments.size())
            value = arguments[++i];
        else if (!option->argument.empty())
            return argument + " needs a value";
        // Checked before the option is added, so the list holds just those given earlier.
        if (std::optional<std::string> conflict = GroupConflict(line.options, *option))
            return *conflict;
        line.options.push_back({option, std::move(value)});
    }
    // Can be judged only after the last word, as a required option may follow the inputs. It comes
    // before the test for inputs, so a bare "to-bmp" is told of the missing folder first.
    if (std::optional<std::string> missing = MissingValue(line))
        return *missing;
    // A "-" counts as an input here, even if standard input turns out to hold no names.
    if (line.inputs.empty())
        return std::string("no input files given");
    return line;
}

std::string HelpOptionLines()
{
    const std::string indent(kHelpColumn, ' ');
    // `label` in the names' column, then `help`'s lines.
    const auto entry = [&](std::string label, std::string_view help) {
        // A label shorter than the column is padded to it: "-p, --palette FILE" has 18 characters
        // and gets 4 spaces. One of 22 or more gets a line to itself, so at least one space always
        // parts label and description.
        std::string text = label.size() < kHelpColumn ? label + std::string(kHelpColumn - label.size(), ' ')
                                                      : label + "\n" + indent;
        for (char c : help)
            text += c == '\n' ? "\n" + indent : std::string(1, c);
        return text + "\n";
    };
    std::string lines;
    std::string_view group;
    for (const Option& option : kOptions) {
        // An empty help text keeps an option out of this list. The skip comes before group is
        // updated, so such an option between two of one group would not repeat their heading.
        if (option.help.empty())
            continue;
        // The heading is printed when the group changes: once before -n, and not again for -b.
        // Options of one group must stay next to each other in the table, or it would appear
        // twice.
        if (!option.group.empty() && option.group != group) {
            const auto heading = std::ranges::find(kGroups, option.group, &OptionGroup::name);
            // A group without an entry in kGroups is listed with no heading.
            if (heading != kGroups.end())
                lines += entry(std::string(heading->name), heading->help);
        }
        group = option.group;
        // Nesting only indents the label by two spaces. It is separate from the group: -0 is
        // nested under "-" but belongs to none.
        std::string label = option.nested ? "  " : "";
        label += option.shortName;
        if (!option.shortName.empty() && !option.longName.empty())
            label += ", ";
        label += option.longName;
        if (!option.argument.empty())
            label += " " + std::string(option.argument);
        lines += entry(label, option.help);
    }
    return lines;
}
