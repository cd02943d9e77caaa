// Writes the parts of the converter's manual page and bash completion that
// come from its table of options, for the build to put into their templates:
//
//     quillmarsh-convert-option-docs manual|completion OUTPUT
//
// manual: the OPTIONS section's entries; completion: the words of bash
// functions that the hand-written completion calls.

#include "tools/convert/options.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> NamesOf(const Option& option)
{
    std::vector<std::string_view> names;
    for (const std::string_view name : {option.shortName, option.longName})
        if (!name.empty())
            names.push_back(name);
    return names;
}

// A name as troff prints it: its hyphens as minus signs, which can be copied
// into a shell.
std::string Troff(std::string_view text)
{
    std::string escaped;
    for (const char c : text)
        escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
}

// The line naming an option, bold with its value's name in italics:
// .BI \-o " FOLDER\fR, " \-\-out " FOLDER"
std::string ManualNameLine(const Option& option)
{
    const std::vector<std::string_view> names = NamesOf(option);
    if (!option.argument.empty()) {
        std::string line = ".BI";
        for (std::size_t i = 0; i < names.size(); ++i)
            line += " " + Troff(names[i]) + " \" " + std::string(option.argument) + (i + 1 < names.size() ? "\\fR, \"" : "\"");
        return line;
    }
    if (names.size() == 2)
        return ".BR " + Troff(names[0]) + " \", \" " + Troff(names[1]);
    return ".B " + Troff(names[0]);
}

std::string Manual()
{
    std::string text;
    for (const Option& option : Options())
        text += ".TP\n" + ManualNameLine(option) + "\n" + std::string(option.manual) + "\n";
    return text;
}

std::string Joined(const std::vector<std::string_view>& words, std::string_view separator = " ")
{
    std::string text;
    for (const std::string_view word : words)
        text += (text.empty() ? "" : std::string(separator)) + std::string(word);
    return text;
}

// The words the completion offers in a command's place, the options a
// command takes, what an option's value is, and which options exclude each
// other. Functions set their caller's variable, as bash's scoping lets them:
// no subshell for each word typed.
std::string Completion()
{
    std::vector<std::string_view> commands;
    for (const CommandName& command : CommandNames())
        commands.push_back(command.name);
    std::vector<std::string_view> alone;
    for (const Option& option : Options())
        if (option.commands == 0)
            for (const std::string_view name : NamesOf(option))
                alone.push_back(name);

    std::string text = "# Made from the converter's table of options when it is built.\n"
                       "_quillmarsh_convert_first_words='" + Joined(commands) + " " + Joined(alone) + "'\n";

    text += "\n# The options command $1 takes, in $options.\n"
            "_quillmarsh_convert_options_of()\n{\n    case $1 in\n";
    for (const CommandName& command : CommandNames()) {
        std::vector<std::string_view> names;
        for (const Option& option : Options())
            if (option.TakenBy(command.command) && option.id != OptionId::StandardInput)
                for (const std::string_view name : NamesOf(option))
                    names.push_back(name);
        text += "    " + std::string(command.name) + ") options='" + Joined(names) + "' ;;\n";
    }
    text += "    *) options= ;;\n    esac\n}\n";

    text += "\n# What the value of option $1 names, in $value: folder or palette; empty when it takes none.\n"
            "_quillmarsh_convert_value_of()\n{\n    case $1 in\n";
    for (const Option& option : Options()) {
        if (option.value == ValueKind::None)
            continue;
        text += "    " + Joined(NamesOf(option), " | ") + ") value="
            + (option.value == ValueKind::Folder ? "folder" : "palette") + " ;;\n";
    }
    text += "    *) value= ;;\n    esac\n}\n";

    text += "\n# The option word $1 gives, in $key: the same for all its spellings and for\n"
            "# the options it excludes; empty for one that may come again, or none.\n"
            "_quillmarsh_convert_key_of()\n{\n    case $1 in\n";
    std::vector<std::string_view> groupsDone;
    for (const Option& option : Options()) {
        if (option.commands == 0 || option.id == OptionId::StandardInput || option.id == OptionId::EndOfOptions)
            continue;
        std::vector<std::string> spellings;
        std::string key;
        for (const Option& member : Options()) {
            const bool same = &member == &option || (!option.group.empty() && member.group == option.group);
            if (!same)
                continue;
            for (const std::string_view name : NamesOf(member)) {
                spellings.emplace_back(name);
                if (!member.argument.empty() && name.starts_with("--"))
                    spellings.push_back(std::string(name) + "=*");
            }
        }
        if (!option.group.empty()) {
            if (std::ranges::find(groupsDone, option.group) != groupsDone.end())
                continue;
            groupsDone.push_back(option.group);
            key = option.group;
        } else {
            key = option.longName.empty() ? option.shortName : option.longName;
        }
        std::string pattern;
        for (const std::string& spelling : spellings)
            pattern += (pattern.empty() ? "" : " | ") + spelling;
        text += "    " + pattern + ") key=" + key + " ;;\n";
    }
    text += "    *) key= ;;\n    esac\n}\n";
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::string kind = argc == 3 ? argv[1] : "";
        if (kind != "manual" && kind != "completion") {
            std::cerr << "usage: quillmarsh-convert-option-docs manual|completion OUTPUT\n";
            return 2;
        }
        std::ofstream out(argv[2], std::ios::binary);
        out << (kind == "manual" ? Manual() : Completion());
        out.close();
        if (!out) {
            std::cerr << "quillmarsh-convert-option-docs: cannot write " << argv[2] << "\n";
            return 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "quillmarsh-convert-option-docs: " << error.what() << "\n";
        return 1;
    }
}
