#include "platform/time_zone.h"

namespace dorvan::platform {

// Windows names its zones its own way ("W. Europe Standard Time"), not by the database's
// names the listings keep: a listing made here keeps no zone, and its times are read in the
// zone in force, as the classic program reads them. A listing made in a named zone on Linux
// is read as it is.
std::string currentZoneName() {
    return {};
}

struct ZoneConverter::Rules {};

ZoneConverter::ZoneConverter(const std::string&) {}

ZoneConverter::~ZoneConverter() = default;

std::optional<int32_t> ZoneConverter::toThisZone(int32_t) const {
    return std::nullopt;
}

}  // namespace dorvan::platform
