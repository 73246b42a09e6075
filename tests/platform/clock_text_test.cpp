/*
 * Checks the text of log timestamps and the conversion between moments and local calendar fields.
 * Both depend on process-wide state, so one fixture sets LC_TIME and another sets TZ around each
 * test. The timestamp tests build their moments from local fields with mktime and so need no fixed
 * zone; the calendar tests compare against literal epoch seconds and do.
 */
#include "platform/clock_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <optional>
#include <string>
#include <tuple>

#include "testkit/scoped_env.h"

namespace dorvan::platform {
namespace {

std::time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 leaves mktime to work out whether summer time applies; 0 would give a moment one hour off
    // on a summer date.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Sets LC_TIME for one test and puts the previous value back.
class ClockText : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* current = std::setlocale(LC_TIME, nullptr);
        // Copied, because a later setlocale call may overwrite the string current points to.
        m_saved = current ? current : "C";
        std::setlocale(LC_TIME, "C");
    }
    void TearDown() override { std::setlocale(LC_TIME, m_saved.c_str()); }

  private:
    std::string m_saved;
};

struct StampCase {
    int hour, minute, second;
    const char* expected;
};

class Stamps : public ClockText, public ::testing::WithParamInterface<StampCase> {};

TEST_P(Stamps, ShortDateAndLongTime) {
    const StampCase& c = GetParam();
    EXPECT_EQ(logTimestamp(localTime(2024, 3, 5, c.hour, c.minute, c.second)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(CLocale, Stamps,
                         ::testing::Values(StampCase{0, 0, 0, "03/05/24"},  // midnight: no time
                                           StampCase{0, 0, 1, "03/05/24 00:00:01"},
                                           StampCase{0, 1, 0, "03/05/24 00:01:00"},
                                           StampCase{12, 0, 0, "03/05/24 12:00:00"},
                                           StampCase{13, 45, 10, "03/05/24 13:45:10"},
                                           StampCase{23, 59, 59, "03/05/24 23:59:59"}));

TEST_F(ClockText, FollowsTheLocaleWhereInstalled) {
    // A successful call has already switched the locale; TearDown switches it back.
    if (!std::setlocale(LC_TIME, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(logTimestamp(localTime(2024, 3, 5, 13, 45, 10)), "05.03.2024 13:45:10");
    EXPECT_EQ(logTimestamp(localTime(2024, 3, 5, 0, 0, 0)), "05.03.2024");
}

// Central European time without the time-zone database: UTC+1, and UTC+2 from the last
// Sunday of March to the last of October.
class InCentralEurope : public ::testing::Test {
  protected:
    // m_zone is initialized before this body runs, so tzset reads the new TZ.
    InCentralEurope() { ::tzset(); }
    ~InCentralEurope() override {
        // Members are destroyed only after this body, so without the reset here tzset would read
        // the test's zone again.
        m_zone.reset();
        ::tzset();
    }

  private:
    std::optional<testkit::ScopedEnv> m_zone{std::in_place, "TZ", "CET-1CEST,M3.5.0,M10.5.0/3"};
};

struct CalendarCase {
    std::time_t moment;
    LocalTime local;
};

TEST_F(InCentralEurope, LocalTimeBothWays) {
    const CalendarCase cases[] = {
        {1705316400, {2024, 1, 15, 12, 0, 0}},  // winter: 11:00 UTC
        {1721037600, {2024, 7, 15, 12, 0, 0}},  // summer: 10:00 UTC
        {1711846800, {2024, 3, 31, 3, 0, 0}},   // the first moment of summer time
    };
    // The third case sits on the jump from 01:59:59 to 03:00:00, where an offset taken from the
    // wrong side gives a result one hour off.
    for (const CalendarCase& c : cases) {
        LocalTime local;
        ASSERT_TRUE(localTimeOf(c.moment, local)) << c.moment;
        EXPECT_EQ(
            std::tie(local.year, local.month, local.day, local.hour, local.minute, local.second),
            std::tie(c.local.year, c.local.month, c.local.day, c.local.hour, c.local.minute,
                     c.local.second))
            << c.moment;
        std::time_t back = 0;
        ASSERT_TRUE(timeOfLocal(c.local, back));
        EXPECT_EQ(back, c.moment);
    }
}

TEST_F(InCentralEurope, FieldsOutOfRangeCarryOver) {
    std::time_t t = 0;
    // 11:61 carries into the hour and becomes 12:01, a minute after the winter case above.
    ASSERT_TRUE(timeOfLocal({2024, 1, 15, 11, 61, 0}, t));
    EXPECT_EQ(t, 1705316400 + 60);
    // December 32 carries through day, month and year to January 1, 2025.
    ASSERT_TRUE(timeOfLocal({2024, 12, 32, 12, 0, 0}, t));
    LocalTime local;
    ASSERT_TRUE(localTimeOf(t, local));
    EXPECT_EQ(std::tie(local.year, local.month, local.day), std::make_tuple(2025, 1, 1));
}

}  // namespace
}  // namespace dorvan::platform
