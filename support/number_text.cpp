/*
 * Prints a byte total as a double, so 10^15 reads "1E+15".
 */
#include "support/number_text.h"

#include <cstdio>

namespace dorvan {

std::string formatBytes(int64_t bytes) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15G", static_cast<double>(bytes));
    return buf;
}

}  // namespace dorvan
