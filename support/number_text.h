#pragma once
// Numbers as messages and the log show them.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace dorvan {

// A byte total in general floating-point form: up to 15 significant digits, no thousands
// separators, no decimal point for a whole number below 10^15 ("3000000000").
std::string formatBytes(int64_t bytes);

// A whole number in decimal, held in place: a piece of a log line written for every file
// costs no allocation.
class DecimalText {
  public:
    explicit DecimalText(int64_t value)
        : m_length(static_cast<size_t>(
              std::to_chars(m_digits, m_digits + sizeof m_digits, value).ptr - m_digits)) {}
    DecimalText(const DecimalText&) = delete;
    DecimalText& operator=(const DecimalText&) = delete;
    operator std::string_view() const { return {m_digits, m_length}; }

  private:
    char m_digits[24];
    size_t m_length;
};

}  // namespace dorvan
