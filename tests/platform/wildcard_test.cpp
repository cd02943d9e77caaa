/*
 * Checks wildcard matching row by row, each a name, a pattern and the expected answer, and then
 * the order in which file names are listed. Both disregard case.
 */
#include "platform/wildcard.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::MatchesWildcard;

namespace {

struct Case {
    const char* name;
    const char* pattern;
    bool matches;
};

class WildcardTest : public testing::TestWithParam<Case> {};

TEST_P(WildcardTest, Matches)
{
    EXPECT_EQ(MatchesWildcard(GetParam().name, GetParam().pattern), GetParam().matches)
        << GetParam().name << " against " << GetParam().pattern;
}

// "*.*" also takes a name without a dot, but "*.*af" needs one. The long run of a's holds no c: a
// matcher that tried each way to share it among seven stars would take very long.
INSTANTIATE_TEST_SUITE_P(Rows, WildcardTest, testing::Values(
    Case{"plane.xaf", "*.*af", true},
    Case{"X.AF", "*.*af", true},
    Case{"plane.xaf.BMP", "*.*af", false},
    Case{"planeaf", "*.*af", false},
    Case{"PLANE.XAF.BMP", "*.bmp", true},
    Case{"plane.bmp.xaf", "*.bmp", false},
    Case{"noext", "*.*", true},
    Case{"a.b.c", "*.*", true},
    Case{".hidden", "*.*", true},
    Case{"abc", "a*.*", true},
    Case{"abc", "b*.*", false},
    Case{"a1.xaf", "a?.xaf", true},
    Case{"a.xaf", "a?.xaf", false},
    Case{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
    Case{"", "*", true},
    Case{"x", "", false}));

TEST(ListsBefore, SortsWithoutRegardToCase)
{
    // The underscore lies between the upper and lower case letters in ASCII, so it comes before A
    // only if letters are compared in lower case.
    std::vector<std::string> names{"b.xaf", "A.xaf", "a.xaf", "C.xaf", "_x.xaf", "1.xaf"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return platform::ListsBefore(a, b); });
    EXPECT_EQ(names, (std::vector<std::string>{"1.xaf", "_x.xaf", "A.xaf", "a.xaf", "b.xaf", "C.xaf"}));
}

} // namespace
