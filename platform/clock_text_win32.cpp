/*
 * Turns a moment into local time with localtime_s and gives it out as LocalTime's numbers or as
 * text. For the text, logTimestamp moves the fields into a SYSTEMTIME, which formatted hands to
 * the system's date and time formatters.
 */
#include "platform/clock_text.h"

#include "platform/handles_win32.h"

namespace dorvan::platform {

using namespace win32;

namespace {

// The user's short date and long time, as the system's own formats give them.
std::string formatted(const SYSTEMTIME& at, bool withTime) {
    wchar_t date[128] = {}, time[128] = {};
    std::string out;
    // A result of 0 means the call failed, and the text then goes without the date.
    if (::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &at, nullptr, date, 128,
                          nullptr) > 0)
        out = narrow(date);
    if (withTime && ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &at, nullptr, time, 128) > 0)
        out += ' ' + narrow(time);
    return out;
}

}  // namespace

bool localTimeOf(std::time_t t, LocalTime& local) {
    std::tm tm{};
    if (::localtime_s(&tm, &t) != 0) return false;
    local =
        LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
    return true;
}

std::string logTimestamp(std::time_t t) {
    std::tm tm{};
    if (::localtime_s(&tm, &t) != 0) return {};
    SYSTEMTIME at{};
    // SYSTEMTIME takes the full year and months from 1, unlike tm: 124 and 11 become 2024 and 12.
    at.wYear = static_cast<WORD>(tm.tm_year + 1900);
    at.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    at.wDay = static_cast<WORD>(tm.tm_mday);
    at.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    at.wHour = static_cast<WORD>(tm.tm_hour);
    at.wMinute = static_cast<WORD>(tm.tm_min);
    at.wSecond = static_cast<WORD>(tm.tm_sec);
    return formatted(at, tm.tm_hour != 0 || tm.tm_min != 0 || tm.tm_sec != 0);
}

}  // namespace dorvan::platform
