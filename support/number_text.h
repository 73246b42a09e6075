#pragma once
// Numbers as messages and the log show them.

#include <cstdint>
#include <string>

namespace dorvan {

// A byte total in general floating-point form: up to 15 significant digits, no thousands
// separators, no decimal point for a whole number below 10^15 ("3000000000").
std::string formatBytes(int64_t bytes);

}  // namespace dorvan
