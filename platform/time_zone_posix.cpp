/*
 * Converts a packed date and time written in a named zone into one for this machine's zone, with
 * ICU supplying the zone rules. The constructor looks the zone up once; toThisZone() then unpacks
 * the value to wall-clock seconds, subtracts the offset the rules give for that wall time and
 * passes the resulting Unix time to dosTimeFromUnix(). An unknown zone, a value rejected as no
 * date or an ICU failure gives an empty result.
 */
#include <unicode/basictz.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>

#include "platform/file_facts.h"
#include "platform/time_zone.h"

namespace dorvan::platform {

namespace {

constexpr int kFirstYear = 1980;
constexpr double kMillisPerSecond = 1000.0;

// The civil time of a packed value as seconds since 1970-01-01 00:00 of the same wall
// clock; nothing for a value that is no date.
std::optional<int64_t> civilSeconds(int32_t dos) {
    // Unsigned, because years from 2044 on set the top bit and a signed shift would make them
    // negative.
    const auto v = static_cast<uint32_t>(dos);
    const int year = static_cast<int>(v >> 25) + kFirstYear;
    const unsigned month = (v >> 21) & 0xf, day = (v >> 16) & 0x1f;
    const unsigned hour = (v >> 11) & 0x1f, minute = (v >> 5) & 0x3f, second = (v & 0x1f) * 2;
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59) return std::nullopt;
    // Days from the civil date (Howard Hinnant's algorithm).
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March, which puts the leap day last: 1980-01-01 is month 10 of year 1979,
    // doy 306, and comes out as day 3652.
    const unsigned doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

// ICU answers an unrecognised name with its unknown zone, not with null, so only the ID tells the
// two apart.
bool known(const icu::TimeZone& zone) {
    icu::UnicodeString id, unknown;
    zone.getID(id);
    icu::TimeZone::getUnknown().getID(unknown);
    return !id.isEmpty() && id != unknown;
}

}  // namespace

std::string currentZoneName() {
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone || !known(*zone)) return {};
    icu::UnicodeString id;
    zone->getID(id);
    std::string name;
    id.toUTF8String(name);
    return name;
}

struct ZoneConverter::Rules {
    std::unique_ptr<icu::TimeZone> zone;
    // Points into the object that zone owns; getOffsetFromLocal() is called through this type.
    const icu::BasicTimeZone* basic = nullptr;
};

ZoneConverter::ZoneConverter(const std::string& from) {
    auto rules = std::make_unique<Rules>();
    rules->zone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(from)));
    rules->basic = dynamic_cast<const icu::BasicTimeZone*>(rules->zone.get());
    if (rules->basic && known(*rules->zone)) m_rules = std::move(rules);
}

ZoneConverter::~ZoneConverter() = default;

std::optional<int32_t> ZoneConverter::toThisZone(int32_t dos) const {
    const std::optional<int64_t> civil = civilSeconds(dos);
    if (!m_rules || !civil) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    // A wall time that comes twice or not at all takes the offset from before the change: a
    // repeated 02:30 in Berlin counts as summer time, 7200 seconds.
    m_rules->basic->getOffsetFromLocal(static_cast<double>(*civil) * kMillisPerSecond,
                                       UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_FORMER, raw, dst,
                                       status);
    if (U_FAILURE(status)) return std::nullopt;
    const auto offset = static_cast<int64_t>(std::llround((raw + dst) / kMillisPerSecond));
    return dosTimeFromUnix(static_cast<std::time_t>(*civil - offset));
}

}  // namespace dorvan::platform
