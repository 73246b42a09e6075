#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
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

// The offset from UTC of each day of the packed range, asked of the C library once per
// process and day: a scan converts the time of every file it finds on several threads at
// once, and every conversion of the C library takes one lock for the whole process (with
// eight threads, waiting on it was half a run with nothing changed). The files of a tree span
// a few thousand days at most, so a few thousand conversions are asked for in all. A day in
// which the offset changes, or a zone counting leap seconds, is never kept: every time of such
// a day is the C library's own. Read without a lock: each day is one atomic word, written
// with the same value by whichever thread asks first.
class DayOffsets {
  public:
    bool localTime(std::time_t t, struct tm& tm) {
        if (t < kFirst || t >= kEnd) return ::localtime_r(&t, &tm) != nullptr;
        std::atomic<int32_t>& day = m_days[static_cast<std::size_t>((t - kFirst) / kDay)];
        int32_t known = day.load(std::memory_order_relaxed);
        if (known == kUnknown) {
            known = ask(kFirst + (t - kFirst) / kDay * kDay);
            day.store(known, std::memory_order_relaxed);
        }
        if (known == kIrregular) return ::localtime_r(&t, &tm) != nullptr;
        tm = shiftedCivil(t, (known - kKept) / 4);
        return true;
    }

    void forget() {
        for (std::atomic<int32_t>& day : m_days) day.store(kUnknown, std::memory_order_relaxed);
    }

  private:
    static constexpr std::time_t kDay = 86400;
    // The packed range, 1980 to 2107, and a day on each side for the zones of either end.
    static constexpr std::time_t kFirst =
        std::chrono::sys_seconds{std::chrono::sys_days{std::chrono::year{1980} / 1 / 1}}
            .time_since_epoch()
            .count() -
        kDay;
    static constexpr std::time_t kEnd =
        std::chrono::sys_seconds{std::chrono::sys_days{std::chrono::year{2108} / 1 / 1}}
            .time_since_epoch()
            .count() +
        kDay;
    static constexpr std::size_t kDays = static_cast<std::size_t>((kEnd - kFirst) / kDay);
    // A day's word: not asked yet, its offset changes (or is not a plain shift), or its
    // offset in seconds kept as 4 * offset + kKept, which is neither of the other two.
    static constexpr int32_t kUnknown = 0;
    static constexpr int32_t kIrregular = 1;
    static constexpr int32_t kKept = 2;

    static bool sameCivil(const struct tm& a, const struct tm& b) {
        return a.tm_sec == b.tm_sec && a.tm_min == b.tm_min && a.tm_hour == b.tm_hour &&
               a.tm_mday == b.tm_mday && a.tm_mon == b.tm_mon && a.tm_year == b.tm_year;
    }

    static int32_t ask(std::time_t start) {
        const std::time_t last = start + kDay - 1;
        struct tm first {
        }, end{};
        if (!::localtime_r(&start, &first) || !::localtime_r(&last, &end) ||
            first.tm_gmtoff != end.tm_gmtoff ||
            !sameCivil(shiftedCivil(start, first.tm_gmtoff), first) ||
            !sameCivil(shiftedCivil(last, end.tm_gmtoff), end))
            return kIrregular;
        return static_cast<int32_t>(first.tm_gmtoff * 4 + kKept);
    }

    std::array<std::atomic<int32_t>, kDays> m_days{};
};

DayOffsets& dayOffsets() {
    static DayOffsets offsets;
    return offsets;
}

}  // namespace

void localZoneChanged() {
    dayOffsets().forget();
}

int32_t dosTimeFromUnix(std::time_t t) {
    // Far outside the packed range: the year alone decides, and the arithmetic stays small.
    constexpr std::time_t kFarOut = static_cast<std::time_t>(1) << 40;
    if (t <= -kFarOut) return kEarliest;
    if (t >= kFarOut) return kLatest;
    struct tm tm {};
    if (!dayOffsets().localTime(t, tm)) return t < 0 ? kEarliest : kLatest;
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
