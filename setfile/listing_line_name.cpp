#include "setfile/listing_line_name.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/paths.h"
#include "setfile/line_kinds.h"

namespace dorvan {

namespace {

constexpr char kIntroducer = '/';
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Bytes escaped wherever they stand.
constexpr std::string_view kAlwaysEscapedBytes{"/|\r\n\x1a", 5};
constexpr std::array<bool, 256> kAlwaysEscaped = [] {
    std::array<bool, 256> table{};
    for (char c : kAlwaysEscapedBytes) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

bool atAnEnd(unsigned char c) {
    return c <= 32;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether byte i of name is escaped on the line.
bool escaped(std::string_view name, size_t i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (kAlwaysEscaped[c]) return true;
    if ((i == 0 || i + 1 == name.size()) && atAnEnd(c)) return true;
    if (i == 1 && c == ':' && isAsciiLetter(name[0])) return true;
    return i == 0 && lineKindOf(name) != LineKind::Other;
}

bool carriedAsItIs(std::string_view name) {
    if (name.empty()) return true;
    if (atAnEnd(static_cast<unsigned char>(name.front())) ||
        atAnEnd(static_cast<unsigned char>(name.back())))
        return false;
    // A search for each byte (memchr) beats a look-up per byte on names of a few dozen.
    for (char c : kAlwaysEscapedBytes)
        if (name.find(c) != std::string_view::npos) return false;
    if (name.size() > 1 && name[1] == ':' && isAsciiLetter(name[0])) return false;
    return lineKindOf(name) == LineKind::Other;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The byte of the escape at position i of field (which holds the introducer), or -1
// when no two hexadecimal digits follow.
int escapeAt(std::string_view field, size_t i) {
    if (i + 2 >= field.size()) return -1;
    const int high = hexValue(field[i + 1]);
    const int low = hexValue(field[i + 2]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

void appendListingLineName(std::string& out, std::string_view name) {
    if (carriedAsItIs(name)) {
        out.append(name);
        return;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (!escaped(name, i)) {
            out.push_back(name[i]);
            continue;
        }
        // The name holds "/" for a "\" in a file's own name; the line carries that byte.
        const auto c =
            static_cast<unsigned char>(name[i] == platform::kNameByteForBackslash ? '\\' : name[i]);
        out.push_back(kIntroducer);
        out.push_back(kHexDigits[c >> 4]);
        out.push_back(kHexDigits[c & 15]);
    }
}

std::string listingLineName(std::string_view name) {
    std::string out;
    appendListingLineName(out, name);
    return out;
}

bool readListingLineName(std::string_view field, std::string& name) {
    name.clear();
    name.reserve(field.size());
    bool anyEscape = false;
    // The bytes between escapes are taken a run at a time: a set file's listing is read
    // on every run, and most of its names hold no escape at all.
    for (size_t i = 0; i < field.size();) {
        const size_t at = std::min(field.find(kIntroducer, i), field.size());
        const std::string_view run = field.substr(i, at - i);
        if (run.find('\0') != std::string_view::npos) return false;
        name.append(run);
        if (at == field.size()) break;
        // A "/" that begins no escape would reach the file system as a level of its own.
        const int value = escapeAt(field, at);
        if (value <= 0 || value == kIntroducer) return false;
        anyEscape = true;
        name.push_back(value == '\\' ? platform::kNameByteForBackslash : static_cast<char>(value));
        i = at + 3;
    }
    // Without an escape the name is the field itself: no copy needed to tell.
    if (!anyEscape) return carriedAsItIs(name);
    // The name must be written exactly as the field has it.
    return listingLineName(name) == field;
}

}  // namespace dorvan
