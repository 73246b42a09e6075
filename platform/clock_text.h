#pragma once
// Local date and time: as the run log writes them, and as the calendar shows a moment.

#include <ctime>
#include <string>

namespace dorvan::platform {

// The locale's short date (%x), then one blank and its long time (%X) unless the time is
// exactly midnight.
std::string logTimestamp(std::time_t t);

// A moment as the local calendar and clock show it: month 1 to 12, day 1 to 31.
struct LocalTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};
// The local calendar time of t, in the time zone in force; false when the system cannot
// tell it (a time beyond its calendar).
bool localTimeOf(std::time_t t, LocalTime& local);
// The moment the local calendar shows as local, whether summer time is in force or not;
// fields out of their range carry over (61 minutes is an hour and a minute). False when
// there is no such moment for the system.
bool timeOfLocal(const LocalTime& local, std::time_t& t);

}  // namespace dorvan::platform
