#include "platform/time_zone.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/file_facts.h"
#include "testkit/scoped_env.h"

namespace dorvan::platform {
namespace {

// Packed local times of one zone read in another: the same moments, whatever the season. The
// process's own zone is whatever the test runs in, so each case is checked against the C
// library's packing of the moment it stands for.
TEST(ZoneConverter, ReadsAnotherZonesLocalTimesAsTheSameMoments) {
    const struct {
        const char* zone;
        std::time_t moment;
        int offsetSeconds;  // of that zone at that moment
    } cases[] = {
        {"UTC", 1768478400, 0},                    // 2026-01-15 12:00 UTC
        {"America/New_York", 1768478400, -18000},  // winter: EST
        {"America/New_York", 1782907200, -14400},  // summer: EDT
        {"Asia/Kolkata", 1782907200, 19800},
        // 2026-11-01 01:30 in New York comes twice; the earlier moment (EDT) is taken.
        {"America/New_York", 1793511000, -14400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.moment));
        const ZoneConverter converter(c.zone);
        ASSERT_TRUE(converter.valid());
        // The moment's local time in that zone, packed as the C library packs UTC.
        struct tm civil {};
        const std::time_t shifted = c.moment + c.offsetSeconds;
        gmtime_r(&shifted, &civil);
        const auto packed = static_cast<int32_t>(static_cast<uint32_t>(civil.tm_year - 80) << 25 |
                                                 static_cast<uint32_t>(civil.tm_mon + 1) << 21 |
                                                 static_cast<uint32_t>(civil.tm_mday) << 16 |
                                                 static_cast<uint32_t>(civil.tm_hour) << 11 |
                                                 static_cast<uint32_t>(civil.tm_min) << 5 |
                                                 static_cast<uint32_t>(civil.tm_sec / 2));
        EXPECT_EQ(converter.toThisZone(packed), dosTimeFromUnix(c.moment));
    }
}

TEST(ZoneConverter, AnUnknownZoneOrANonDateConvertsNothing) {
    EXPECT_FALSE(ZoneConverter("Not/A_Zone").valid());
    EXPECT_EQ(ZoneConverter("Not/A_Zone").toThisZone(716067776), std::nullopt);
    EXPECT_EQ(ZoneConverter("UTC").toThisZone(0), std::nullopt);  // month 0
}

TEST(CurrentZoneName, NamesTheZoneOfTz) {
    const testkit::ScopedEnv zone("TZ", "Asia/Kolkata");
    EXPECT_EQ(currentZoneName(), "Asia/Kolkata");
}

}  // namespace
}  // namespace dorvan::platform
