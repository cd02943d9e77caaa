/*
 * Matches names against '*' and '?' patterns and orders names for listing. Both public functions
 * compare bytes through one ASCII-only case fold, so other bytes must match exactly. Neither keeps
 * state between calls.
 */
#include "platform/wildcard.h"

#include <algorithm>

namespace platform {
namespace {

char Fold(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Classic greedy glob with one backtrack point: linear in practice, and never
// worse than name x pattern.
bool Glob(std::string_view name, std::string_view pattern)
{
    size_t n = 0, p = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // The star takes nothing at first; starN marks where its run ends.
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // Lengthen the last star's run by one and retry: "aab" against "*ab" fails at the
            // second 'a', restarts there and matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars may remain.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern)
{
    if (Glob(name, pattern))
        return true;
    // "x.*" also names the extension-less "x", as on Windows.
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*"
        && name.find('.') == std::string_view::npos)
        return Glob(name, pattern.substr(0, pattern.size() - 2));
    return false;
}

bool ListsBefore(std::string_view a, std::string_view b)
{
    const auto folded = [](char x, char y) { return Fold(x) < Fold(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), folded))
        return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), folded))
        return false;
    // Equal but for case: "A" goes before "a", and only identical names tie.
    return a < b;
}

} // namespace platform
