#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>

#include "platform/file_facts.h"
#include "platform/paths.h"
#include "platform/stat_facts_posix.h"

namespace dorvan::platform {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

constexpr uint32_t pack(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                        uint32_t second) {
    return (year - kFirstYear) << 25 | month << 21 | day << 16 | hour << 11 | minute << 5 |
           second / 2;
}

constexpr int32_t kEarliest = static_cast<int32_t>(pack(kFirstYear, 1, 1, 0, 0, 0));
constexpr int32_t kLatest = static_cast<int32_t>(pack(kLastYear, 12, 31, 23, 59, 58));

uint32_t attributesOf(const struct stat& st, std::string_view name) {
    uint32_t attr = 0;
    if ((st.st_mode & S_IWUSR) == 0) attr |= kAttrReadOnly;
    if (!name.empty() && name.front() == '.') attr |= kAttrHidden;
    return attr;
}

OtherKind otherKindOf(mode_t mode) {
    if (S_ISLNK(mode)) return OtherKind::SymbolicLink;
    if (S_ISFIFO(mode)) return OtherKind::Fifo;
    if (S_ISSOCK(mode)) return OtherKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return OtherKind::Device;
    return OtherKind::Unknown;
}

}  // namespace

namespace {

// Local time of t as UTC shifted by an offset, without the C library's time-zone lock (a
// scan converts the time of every file it finds, on several threads at once).
struct tm shiftedCivil(std::time_t t, long offset) {
    using namespace std::chrono;
    const sys_seconds local{seconds{t + offset}};
    const sys_days day = floor<days>(local);
    const year_month_day ymd{day};
    const hh_mm_ss clock{local - day};
    struct tm tm {};
    tm.tm_year = static_cast<int>(ymd.year()) - 1900;
    tm.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
    tm.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
    tm.tm_hour = static_cast<int>(clock.hours().count());
    tm.tm_min = static_cast<int>(clock.minutes().count());
    tm.tm_sec = static_cast<int>(clock.seconds().count());
    return tm;
}

// The offset from UTC of one hour of local time, asked of the C library once per thread and
// hour: the files of a tree mostly share a few hours. An hour in which the offset changes,
// or a zone counting leap seconds, is never kept, so every time is the C library's own.
class HourOffset {
  public:
    bool localTime(std::time_t t, struct tm& tm) {
        if (t >= m_start && t < m_start + kHour) {
            tm = shiftedCivil(t, m_offset);
            return true;
        }
        if (::localtime_r(&t, &tm) == nullptr) return false;
        const std::time_t start = t - ((t % kHour) + kHour) % kHour;
        const std::time_t last = start + kHour - 1;
        struct tm first {
        }, end{};
        const struct tm shifted = shiftedCivil(t, tm.tm_gmtoff);
        if (::localtime_r(&start, &first) && ::localtime_r(&last, &end) &&
            first.tm_gmtoff == tm.tm_gmtoff && end.tm_gmtoff == tm.tm_gmtoff &&
            shifted.tm_sec == tm.tm_sec && shifted.tm_min == tm.tm_min &&
            shifted.tm_hour == tm.tm_hour && shifted.tm_mday == tm.tm_mday) {
            m_start = start;
            m_offset = tm.tm_gmtoff;
        }
        return true;
    }

  private:
    static constexpr std::time_t kHour = 3600;
    std::time_t m_start = std::numeric_limits<std::time_t>::min();
    long m_offset = 0;
};

}  // namespace

int32_t dosTimeFromUnix(std::time_t t) {
    // Far outside the packed range: the year alone decides, and the arithmetic stays small.
    constexpr std::time_t kFarOut = static_cast<std::time_t>(1) << 40;
    if (t <= -kFarOut) return kEarliest;
    if (t >= kFarOut) return kLatest;
    thread_local HourOffset hours;
    struct tm tm {};
    if (!hours.localTime(t, tm)) return t < 0 ? kEarliest : kLatest;
    const int year = tm.tm_year + 1900;
    if (year < kFirstYear) return kEarliest;
    if (year > kLastYear) return kLatest;
    // A leap second (tm_sec 60) still fits the five bits of the halved seconds.
    return static_cast<int32_t>(
        pack(year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec));
}

void factsFromStat(const struct stat& st, std::string_view name, FileFacts& facts, EntryKind& kind,
                   OtherKind& other) {
    facts = FileFacts{};
    other = OtherKind::None;
    facts.changed = int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec;
    if (S_ISREG(st.st_mode)) {
        kind = EntryKind::File;
        facts.time = dosTimeFromUnix(st.st_mtime);
        facts.size = static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
        facts.attr = attributesOf(st, name) | kAttrArchive;
        facts.realSize = st.st_size;
        if (st.st_nlink > 1) {
            facts.links = static_cast<uint32_t>(st.st_nlink);
            facts.device = st.st_dev;
            facts.inode = st.st_ino;
        }
    } else if (S_ISDIR(st.st_mode)) {
        kind = EntryKind::Directory;
        facts.time = dosTimeFromUnix(st.st_mtime);
        facts.attr = attributesOf(st, name) | kAttrDirectory;
    } else {
        kind = EntryKind::Other;
        other = otherKindOf(st.st_mode);
        if (other != OtherKind::SymbolicLink) return;
        facts.time = dosTimeFromUnix(st.st_mtime);
        facts.size = static_cast<int32_t>(static_cast<uint32_t>(st.st_size));
        // A link's own bits mean nothing: it is never read-only.
        facts.attr = (attributesOf(st, name) & ~kAttrReadOnly) | kAttrArchive | kAttrReparsePoint;
        facts.realSize = st.st_size;
    }
}

int statEntry(const std::string& path, FileFacts& facts, EntryKind& kind, OtherKind& other) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno;
    std::string_view name(path);
    while (name.size() > 1 && name.back() == kDirSep) name.remove_suffix(1);
    const size_t slash = name.rfind(kDirSep);
    if (slash != std::string_view::npos && slash + 1 < name.size()) name.remove_prefix(slash + 1);
    factsFromStat(st, name, facts, kind, other);
    return 0;
}

int statEntry(const std::string& path, FileFacts& facts, EntryKind& kind) {
    OtherKind other = OtherKind::None;
    return statEntry(path, facts, kind, other);
}

}  // namespace dorvan::platform
