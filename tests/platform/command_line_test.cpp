/*
 * Checks splitting a command line into arguments and joining arguments into a line. Each table row
 * becomes its own test case, so one failing row does not hide the rest. Every joined row is also
 * split again, which ties the two functions together: whatever joining quotes or escapes,
 * splitting must undo.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

using platform::JoinCommandLine;
using platform::SplitCommandLine;

namespace {

using Arguments = std::vector<std::string>;

struct Split {
    const char* line;
    Arguments arguments;
};

class SplitCommandLineTest : public testing::TestWithParam<Split> {};

TEST_P(SplitCommandLineTest, Splits)
{
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().arguments) << "line: " << GetParam().line;
}

// After the program name, backslashes are special only before a quote. Four of them and a quote
// give two backslashes and open a quoted part; three and a quote give one backslash and a literal
// quote. A pair of quotes standing alone is an empty argument, not nothing.
INSTANTIATE_TEST_SUITE_P(Rows, SplitCommandLineTest, testing::Values(
    Split{"", {}},
    Split{" \t ", {}},
    Split{"tool.exe", {"tool.exe"}},
    Split{"  tool.exe \t a   b\t", {"tool.exe", "a", "b"}},
    Split{R"("C:\My Tools\edit.exe" "Z:\home\me\my skins\a.bmp")", {R"(C:\My Tools\edit.exe)", R"(Z:\home\me\my skins\a.bmp)"}},
    // The program keeps every backslash and drops quotes wherever they are.
    Split{R"(C:\a\"b c"\d\\" x)", {R"(C:\a\b c\d\\ x)"}},
    Split{R"(C:\x\ C:\y\)", {R"(C:\x\)", R"(C:\y\)"}},
    Split{R"(p a"b c"d "" "e")", {"p", "ab cd", "", "e"}},
    Split{R"(p \\\\"quoted two" \\\"literal)", {"p", R"(\\quoted two)", R"(\"literal)"}},
    Split{R"(p a\\b a\\\b\ "\\")", {"p", R"(a\\b)", R"(a\\\b\)", R"(\)"}},
    Split{R"(p "a""b")", {"p", "ab"}},
    Split{R"(p "unterminated tail)", {"p", "unterminated tail"}},
    Split{R"(p \"a b\")", {"p", R"("a)", R"(b")"}}));

struct Join {
    Arguments arguments;
    const char* line;
};

class JoinCommandLineTest : public testing::TestWithParam<Join> {};

// The exact line matters as well as the round trip: it is what a Windows
// program's own C runtime will split.
TEST_P(JoinCommandLineTest, JoinsAndSplitsBack)
{
    const Join& row = GetParam();
    EXPECT_EQ(JoinCommandLine(row.arguments), row.line);
    EXPECT_EQ(SplitCommandLine(row.line), row.arguments) << "line: " << row.line;
}

// An argument that needs quotes and ends in a backslash gets that backslash doubled, or the
// closing quote would be read as a literal one. The program name does not, because splitting keeps
// every backslash there.
INSTANTIATE_TEST_SUITE_P(Rows, JoinCommandLineTest, testing::Values(
    Join{{"tool.exe"}, "tool.exe"},
    Join{{"tool.exe", "a", "b.bmp"}, "tool.exe a b.bmp"},
    Join{{R"(C:\My Tools\edit.exe)", R"(C:\my skins\a.bmp)"}, R"("C:\My Tools\edit.exe" "C:\my skins\a.bmp")"},
    Join{{R"(C:\tools\)", R"(C:\x\)"}, R"(C:\tools\ C:\x\)"},
    Join{{R"(C:\my tools\)"}, R"("C:\my tools\")"},
    Join{{"p", ""}, R"(p "")"},
    Join{{"p", "a\tb"}, "p \"a\tb\""},
    Join{{"p", R"(say "hi")"}, R"(p "say \"hi\"")"},
    Join{{"p", R"(C:\my skins\)"}, R"(p "C:\my skins\\")"},
    Join{{"p", R"(a\\ b\\)"}, R"(p "a\\ b\\\\")"},
    Join{{"p", R"(\"x)"}, R"(p "\\\"x")"},
    Join{{"p", R"(a\b)"}, R"(p a\b)"}));

TEST(JoinCommandLine, RoundTripsAwkwardArguments)
{
    const std::vector<Arguments> cases{
        {"p", "\"", "\"\"", "\\", "\\\\", "\\\"", " ", "a \\\\\" b"},
        {"p", "trailing\\\\", "two words\\", "\"quoted\"", "*", "?", "%PATH%", "$HOME"},
        {"C:\\dir with spaces\\prog.exe", "", "", "x"},
    };
    for (const Arguments& arguments : cases)
        EXPECT_EQ(SplitCommandLine(JoinCommandLine(arguments)), arguments) << JoinCommandLine(arguments);
}

// Splitting drops quotes from a program name, so a name holding one could not come back. The
// refusal is an empty line, whatever arguments follow the name.
TEST(JoinCommandLine, RefusesWhatNoProgramNameCanBe)
{
    EXPECT_EQ(JoinCommandLine({}), "");
    EXPECT_EQ(JoinCommandLine({""}), "");
    EXPECT_EQ(JoinCommandLine({"", "x"}), "");
    EXPECT_EQ(JoinCommandLine({"a\"b.exe"}), "");
}

} // namespace
