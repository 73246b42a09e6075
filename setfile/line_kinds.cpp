/*
 * Sorts set file lines by comparing their start with one keyword table, which also supplies the
 * keyword lengths, so recognising a keyword and stepping past it cannot disagree.
 */
#include "setfile/line_kinds.h"

#include <array>
#include <utility>

namespace dorvan {

namespace {

using std::string_view_literals::operator""sv;

// In the order they are tried, each in upper case.
constexpr std::array kKeywords = {
    std::pair{"[LIST"sv, LineKind::Header},
    std::pair{"*SOURCE"sv, LineKind::Source},
    std::pair{"*DESTINATION"sv, LineKind::Destination},
    std::pair{"*ADESTINATION"sv, LineKind::OtherDestination},
    std::pair{"*SINGLE"sv, LineKind::Single},
    std::pair{"*EXCLUDE"sv, LineKind::Exclude},
    std::pair{"*ZONE"sv, LineKind::Zone},
    std::pair{"*AGREED"sv, LineKind::Agreed},
};

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Only the line is folded to upper case, so a keyword holding a lower-case letter would never
// match.
bool startsWithKeyword(std::string_view line, std::string_view keyword) {
    if (line.size() < keyword.size()) return false;
    for (size_t i = 0; i < keyword.size(); ++i)
        if (upperAscii(line[i]) != keyword[i]) return false;
    return true;
}

}  // namespace

LineKind lineKindOf(std::string_view line) {
    // Every keyword begins with "[" or "*": most lines are told at their first byte.
    if (line.empty() || (line[0] != '[' && line[0] != '*')) return LineKind::Other;
    // No keyword begins another, so at most one matches; text after it is not checked, and
    // "*sourceX" is still Source.
    for (const auto& [keyword, kind] : kKeywords)
        if (startsWithKeyword(line, keyword)) return kind;
    return LineKind::Other;
}

// For Source this gives 7, the index of "=" in "*source=x".
size_t keywordLength(LineKind kind) {
    for (const auto& [keyword, k] : kKeywords)
        if (k == kind) return keyword.size();
    return 0;
}

}  // namespace dorvan
