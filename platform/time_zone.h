#pragma once
// The time zone that packed local times are made in. A listing keeps DOS local times, so
// the zone it was made in is kept beside it: a listing read in another zone (a laptop that
// travelled, a server moved to UTC) is brought into this one before it is compared with a
// scan, and a change of zone alone is never taken for a change of every file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace dorvan::platform {

// The name of the zone this process packs local times in ("Europe/Paris", "UTC"), from TZ or
// the system's own setting; empty when it cannot be named (a POSIX rule string like
// "EST5EDT4" that names no zone of the database).
std::string currentZoneName();

// Brings packed local times made in another zone into this process's zone.
class ZoneConverter {
  public:
    explicit ZoneConverter(const std::string& from);
    ~ZoneConverter();
    ZoneConverter(const ZoneConverter&) = delete;
    ZoneConverter& operator=(const ZoneConverter&) = delete;

    // Whether `from` is a zone of the database.
    bool valid() const { return m_rules != nullptr; }
    // The packed local time of `from`, packed as the same moment of this process's zone. In
    // the hour a clock goes back a local time stands for two moments: the earlier one is
    // taken. Nothing when the zone is not valid or the value is no packed date.
    std::optional<int32_t> toThisZone(int32_t dos) const;

  private:
    struct Rules;
    std::unique_ptr<Rules> m_rules;
};

}  // namespace dorvan::platform
