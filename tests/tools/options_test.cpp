// The converter's command line as its table of options reads it: what each
// spelling gives, and the words of each usage error.

#include "tools/convert/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// "--out=bmp --no-clobber | a - -x": the options by their long names (or
// their only one) with their values, then the inputs; or the problem.
std::string Outcome(const std::vector<std::string>& arguments)
{
    // The parser returns either the command line or the text of a problem, so one string can stand
    // for both kinds of result in the table below.
    const std::variant<CommandLine, std::string> parsed = ParseCommandLine(arguments);
    if (const std::string* problem = std::get_if<std::string>(&parsed))
        return *problem;
    std::string text;
    for (const GivenOption& given : std::get<CommandLine>(parsed).options) {
        // An option without a long name, such as -0, goes by its short one. Different spellings of
        // one option give the same text this way: "-o bmp" and "--out=bmp" both become
        // "--out=bmp".
        text += given.option->longName.empty() ? given.option->shortName : given.option->longName;
        // The question is whether the option takes a value, not whether the value is empty. So
        // "--palette=" keeps its "=" with nothing after it, while --backup is printed bare.
        if (!given.option->argument.empty())
            text += "=" + given.value;
        text += " ";
    }
    // The bar marks the end of the options, so that an input that looks like one can be told
    // apart: "-o" after "--" shows up to the right of the bar.
    text += "|";
    for (const std::string& input : std::get<CommandLine>(parsed).inputs)
        text += " " + input;
    return text;
}

TEST(ConverterOptions, EachSpellingAndEachUsageError)
{
    // Starts with the quote that closes the option's name, so a row adds it to "unknown option
    // '-q". The rows for check and watch spell the whole message out, as it names the command.
    const std::string unknown = "' for to-bmp (a file whose name begins with - goes after --)";
    // The arguments begin with the command, without a program name. The rows also fix which
    // problem is told first: "to-bmp -q a" lacks an --out folder as well, yet the unknown option
    // is reported. An option that takes a value takes the next argument whatever it looks like,
    // hence "--out --remap" gives "--out=--remap". An empty --out= counts as no folder, and check
    // needs none.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        // Short, long and attached spellings of one option; the values as given.
        {{"to-bmp", "-o", "bmp", "-p", "grey.pal", "-n", "-0", "a"}, "--out=bmp --palette=grey.pal --no-clobber -0 | a"},
        {{"to-bmp", "--out=bmp", "--palette=", "--backup", "a"}, "--out=bmp --palette= --backup | a"},
        {{"to-bmp", "--out", "--remap", "a"}, "--out=--remap | a"},
        {{"to-texture", "-o", "t", "--remap", "-b", "--backup", "a"}, "--out=t --remap --backup --backup | a"},
        {{"check", "--remap", "-p", "p.bin", "a"}, "--remap --palette=p.bin | a"},
        {{"watch", "--remap", "-o", "t", "paint"}, "--remap --out=t | paint"},
        // "-" is an input wherever it stands, "--" ends the options once.
        {{"to-bmp", "-", "-o", "bmp", "--", "-o", "--", "-"}, "--out=bmp | - -o -- -"},
        {{"watch", "-o", "t", "-"}, "--out=t | -"},
        // Usage errors.
        {{"to-png", "a"}, "unknown command 'to-png'"},
        {{"--help", "a"}, "unknown command '--help'"},
        {{"to-bmp", "-q", "a"}, "unknown option '-q" + unknown},
        {{"to-bmp", "-o", "bmp", "-ob", "a"}, "unknown option '-ob" + unknown},
        {{"to-bmp", "-o=bmp", "a"}, "unknown option '-o=bmp" + unknown},
        {{"to-bmp", "-n=1", "-o", "bmp", "a"}, "unknown option '-n=1" + unknown},
        {{"to-bmp", "--no-clobber=1", "-o", "bmp", "a"}, "unknown option '--no-clobber=1" + unknown},
        {{"to-bmp", "--=a", "-o", "bmp", "a"}, "unknown option '--=a" + unknown},
        {{"to-bmp", "--remap", "-o", "bmp", "a"}, "unknown option '--remap" + unknown},
        {{"to-bmp", "-o", "bmp", "--help", "a"}, "unknown option '--help" + unknown},
        {{"check", "--out=bmp", "a"},
            "unknown option '--out=bmp' for check (a file whose name begins with - goes after --)"},
        {{"watch", "-0", "-o", "t", "paint"},
            "unknown option '-0' for watch (a file whose name begins with - goes after --)"},
        {{"watch", "--backup", "-o", "t", "paint"},
            "unknown option '--backup' for watch (a file whose name begins with - goes after --)"},
        {{"to-bmp", "a", "-o"}, "-o needs a value"},
        {{"check", "a", "--palette"}, "--palette needs a value"},
        {{"to-texture", "-b", "-o", "t", "-n", "a"}, "--no-clobber and --backup cannot be used together"},
        {{"to-bmp", "--no-clobber", "--backup", "-o", "bmp", "a"}, "--no-clobber and --backup cannot be used together"},
        {{"to-bmp", "a"}, "no --out folder given"},
        {{"watch", "--out=", "paint"}, "no --out folder given"},
        {{"to-bmp", "-o", "bmp"}, "no input files given"},
        {{"check", "--"}, "no input files given"},
    };
    // EXPECT lets the remaining rows run after a failure, and the printed arguments tell which row
    // it was.
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(Outcome(arguments), expected) << testing::PrintToString(arguments);
}

// An option that a command accepts, such as -o, gives nothing here, and neither does --help with a
// value attached.
TEST(ConverterOptions, OnlyHelpAndVersionStandAlone)
{
    // The list is a temporary, but the range-for keeps it alive until the loop ends. The optional
    // lets a row say that no option is expected.
    for (const auto& [argument, expected] : std::vector<std::pair<std::string, std::optional<OptionId>>>{
             {"-h", OptionId::Help},
             {"--help", OptionId::Help},
             {"--version", OptionId::Version},
             {"-o", std::nullopt},
             {"--", std::nullopt},
             {"to-bmp", std::nullopt},
             {"--help=x", std::nullopt},
         }) {
        const Option* alone = AloneOption(argument);
        // A null pointer becomes nullopt before the comparison, so a row that expects nothing does
        // not read through it.
        EXPECT_EQ(alone ? std::optional(alone->id) : std::nullopt, expected) << argument;
    }
}

// --help's option lines: the names in a column, a group's heading above its
// options, long descriptions wrapped under the column.
TEST(ConverterOptions, HelpListsTheOptionsInAColumn)
{
    // The whole text is compared, spaces included. Descriptions start after 22 characters: "-o,
    // --out FOLDER" is 16 long and gets 6 spaces. Options within a group are indented by two, and
    // the description of "-" runs on beside the -0 line, so a change of wording or wrapping moves
    // several lines here.
    EXPECT_EQ(HelpOptionLines(),
        "-o, --out FOLDER      the folder to write into; it must exist\n"
        "-p, --palette FILE    the palette (default: the pal.bin --version names)\n"
        "EXISTING              what becomes of an output file that exists already\n"
        "                      (default: replaced)\n"
        "  -n, --no-clobber    keep it and skip the input, saying so on standard error\n"
        "                      (not a problem for the exit status)\n"
        "  -b, --backup        keep it as NAME~, replacing an older NAME~\n"
        "-                     among the inputs: the names on standard input, one per\n"
        "  -0                  line, or separated by NUL bytes (find ... -print0);\n"
        "                      a file named - is ./-\n"
        "--                    ends the options: a name after it may begin with -\n"
        "                      (-x.xaf); any other argument beginning with - is an option\n");
}

} // namespace
