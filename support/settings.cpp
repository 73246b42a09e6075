/*
 * Turns the text of settings entries into integers and booleans, and such values back into text,
 * on top of the profile file that holds the entries. A boolean is read as an integer, and an
 * integer as text that must parse whole; otherwise the caller's default stands.
 */
#include "support/settings.h"

#include <cstdint>
#include <string>

namespace dorvan {

namespace {

// A letter gets its value first and is then held against the base: 'a' is 10, a digit in base 16
// but -1 in base 10.
int digitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < base ? d : -1;
}

}  // namespace

std::optional<int32_t> parseProfileInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Catches a bare sign or prefix too, such as "-", "$" or "0x".
    if (text.empty()) return std::nullopt;
    // Hexadecimal takes the 32 bits as they stand ("$FFFFFFFF" is -1); decimal must fit.
    const uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t value = 0;
    for (char c : text) {
        const int d = digitValue(c, base);
        if (d < 0) return std::nullopt;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        // Checked after each digit, so value stays within 32 bits before the next multiplication
        // and cannot overflow 64, however long the text.
        if (value > limit) return std::nullopt;
    }
    const uint32_t bits = static_cast<uint32_t>(value);
    // Negated unsigned because "-2147483648" has no positive int32_t counterpart: 0x80000000
    // negates to itself.
    const uint32_t result = negative ? 0u - bits : bits;
    return static_cast<int32_t>(result);
}

std::string SettingsFile::readString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) const {
    return m_file.readString(section, key, defaultValue);
}

int32_t SettingsFile::readInteger(std::string_view section, std::string_view key,
                                  int32_t defaultValue) const {
    // An empty default tells a missing key apart from one that holds any text.
    const std::string text = m_file.readString(section, key, "");
    return parseProfileInteger(text).value_or(defaultValue);
}

bool SettingsFile::readBool(std::string_view section, std::string_view key,
                            bool defaultValue) const {
    // Any nonzero integer is true, so "2" reads as true, while "yes" does not parse and gives the
    // default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

int SettingsFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value) {
    return m_file.writeString(section, key, value);
}

std::string profileText(int32_t value) {
    return std::to_string(value);
}

std::string profileText(bool value) {
    return value ? "1" : "0";
}

}  // namespace dorvan
