#include "platform/clock_text.h"

namespace dorvan::platform {

bool timeOfLocal(const LocalTime& local, std::time_t& t) {
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;  // the system tells whether summer time is in force then
    t = std::mktime(&tm);
    return t != static_cast<std::time_t>(-1);
}

}  // namespace dorvan::platform
