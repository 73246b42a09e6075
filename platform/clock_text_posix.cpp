/*
 * Turns a moment into local time with localtime_r, either as LocalTime's numbers or as the
 * locale's text.
 */
#include "platform/clock_text.h"

namespace dorvan::platform {

namespace {

std::string format(const char* pattern, const std::tm& tm) {
    char buffer[128];
    const size_t n = std::strftime(buffer, sizeof buffer, pattern, &tm);
    // strftime gives 0 when the text does not fit, which makes an empty string here.
    return std::string(buffer, n);
}

}  // namespace

std::string logTimestamp(std::time_t t) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    std::string text = format("%x", tm);
    if (tm.tm_hour != 0 || tm.tm_min != 0 || tm.tm_sec != 0) text += ' ' + format("%X", tm);
    return text;
}

bool localTimeOf(std::time_t t, LocalTime& local) {
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return false;
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    local =
        LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return true;
}

}  // namespace dorvan::platform
