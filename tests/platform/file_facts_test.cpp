/*
 * Tests dosTimeFromUnix and statEntry against expectations worked out separately. The time tests
 * turn calendar fields into a time_t with localTime, convert it, and compare the result with
 * packed, which builds the expected 32-bit value straight from fields. The statEntry tests make
 * real entries in a temporary folder and check the kind, attributes, time and sizes reported for
 * them. The zone test changes TZ for the whole process, so it must announce each change with tzset
 * and localZoneChanged and put the former zone back for the tests after it.
 */
#include "platform/file_facts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "testkit/temp_tree.h"

namespace dorvan::platform {
namespace {

using testkit::makeDirs;
using testkit::TempDir;
using testkit::writeFile;

// Local calendar time as people write it: the full year and a month counted from 1. Nothing here
// checks ranges.
struct Fields {
    int year, month, day, hour, minute, second;
};

// struct tm counts years from 1900 and months from 0, so May 2017 goes in as 117 and 4.
std::time_t localTime(const Fields& f) {
    struct tm tm {};
    tm.tm_year = f.year - 1900;
    tm.tm_mon = f.month - 1;
    tm.tm_mday = f.day;
    tm.tm_hour = f.hour;
    tm.tm_min = f.minute;
    tm.tm_sec = f.second;
    // A negative value makes mktime work out from the zone's rules whether summer time applies; 0
    // would put summer dates an hour off in zones that have it.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Year since 1980 from bit 25, month from 21, day from 16, hour from 11, minute from 5, and
// two-second steps in the low five bits. 2017-05-01 12:30:44 becomes 37, 5, 1, 12, 30 and 22,
// together 1252090838.
int32_t packed(const Fields& f) {
    // The shifts are unsigned because years from 2044 on reach the top bit (64 << 25 is 2^31); the
    // final cast makes those values negative.
    return static_cast<int32_t>(
        static_cast<uint32_t>(f.year - 1980) << 25 | static_cast<uint32_t>(f.month) << 21 |
        static_cast<uint32_t>(f.day) << 16 | static_cast<uint32_t>(f.hour) << 11 |
        static_cast<uint32_t>(f.minute) << 5 | static_cast<uint32_t>(f.second / 2));
}

// --- packing local time ------------------------------------------------------------------

struct PackCase {
    const char* what;
    Fields local;
    // Given after clamping. packed halves the seconds here too, so 58 and 59 would expect the same
    // value.
    Fields expected;
};

class DosTime : public ::testing::TestWithParam<PackCase> {};

TEST_P(DosTime, PacksLocalTimeWithSecondsHalvedAndYearsClamped) {
    const PackCase& c = GetParam();
    EXPECT_EQ(dosTimeFromUnix(localTime(c.local)), packed(c.expected));
}

// A year out of range moves the whole time to the nearest end and does not keep its month and day:
// 15 June 1975 becomes 1 January 1980, 00:00:00.
INSTANTIATE_TEST_SUITE_P(
    Cases, DosTime,
    ::testing::Values(
        PackCase{"even second", {2017, 5, 1, 12, 30, 44}, {2017, 5, 1, 12, 30, 44}},
        PackCase{"odd second rounds down", {2017, 5, 1, 12, 30, 45}, {2017, 5, 1, 12, 30, 44}},
        PackCase{"first moment", {1980, 1, 1, 0, 0, 0}, {1980, 1, 1, 0, 0, 0}},
        PackCase{"last moment", {2107, 12, 31, 23, 59, 59}, {2107, 12, 31, 23, 59, 58}},
        PackCase{"before 1980", {1975, 6, 15, 10, 0, 0}, {1980, 1, 1, 0, 0, 0}},
        PackCase{"after 2107", {2150, 6, 15, 10, 0, 0}, {2107, 12, 31, 23, 59, 58}},
        PackCase{"end of a leap day", {2024, 2, 29, 23, 59, 58}, {2024, 2, 29, 23, 59, 58}}),
    [](const auto& info) {
        // GoogleTest accepts just letters, digits and underscores in these names, so "odd second
        // rounds down" becomes odd_second_rounds_down.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(DosTimeLimits, TimesOutsideWhatLocalTimeCanHoldClampToTheNearestEnd) {
    EXPECT_EQ(dosTimeFromUnix(0), packed({1980, 1, 1, 0, 0, 0}));
    EXPECT_EQ(dosTimeFromUnix(-86400), packed({1980, 1, 1, 0, 0, 0}));
    // 2^60 seconds is some 36 billion years, more than the int tm_year can hold, so localtime_r
    // fails and the clamp cannot rest on its fields.
    EXPECT_EQ(dosTimeFromUnix(static_cast<std::time_t>(1) << 60),
              packed({2107, 12, 31, 23, 59, 58}));
    EXPECT_EQ(dosTimeFromUnix(-(static_cast<std::time_t>(1) << 60)), packed({1980, 1, 1, 0, 0, 0}));
}

// The packing remembers each day's offset for the process; across the changes of a zone
// (summer time, a half-hour shift, leap seconds) every time must still pack as local time
// says, on every thread.
TEST(DosTimeZones, EveryTimeAroundAZonesChangesPacksAsLocalTimeSays) {
    const char* saved = std::getenv("TZ");
    // Copied now because a later setenv may invalidate the pointer from getenv. The pointer itself
    // is used afterwards just to tell an unset TZ from an empty one.
    const std::string before = saved ? saved : "";
    for (const char* zone : {"Europe/Berlin", "Australia/Lord_Howe", "America/St_Johns",
                             "right/Europe/London", "UTC"}) {
        // A zone this machine lacks is passed over: the C library would quietly fall back to UTC,
        // and the zone would seem tested.
        if (::access((std::string("/usr/share/zoneinfo/") + zone).c_str(), R_OK) != 0) continue;
        ::setenv("TZ", zone, 1);
        ::tzset();
        // Comes after tzset, so that offsets remembered under the former zone do not answer for
        // the new one.
        localZoneChanged();
        std::vector<std::string> wrong;
        // The check runs on a thread started after the change, not on the one that announced it.
        // wrong needs no lock because it is read after the join.
        std::thread([&] {
            // 2016 holds a leap second (31 December) and every zone's summer-time changes.
            const std::time_t from = localTime({2016, 1, 1, 0, 0, 0});
            // 367 days cover the 366 of 2016 and the first of 2017. The step of 997 seconds, prime
            // and thus out of step with minutes and hours, gives about 31,800 samples spread over
            // all times of day.
            for (std::time_t t = from; t < from + 367 * 86400; t += 997) {
                struct tm tm {};
                // A failing ASSERT leaves just this lambda, so the join and the restoring of TZ
                // below still happen.
                ASSERT_NE(::localtime_r(&t, &tm), nullptr);
                // A leap second may show as tm_sec 60, which halves to 30 and still fits in five
                // bits.
                const int32_t want = packed({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                             tm.tm_hour, tm.tm_min, tm.tm_sec});
                // At most three misses are kept for a zone, so a broken conversion gives a short
                // message and not thousands of lines.
                if (dosTimeFromUnix(t) != want && wrong.size() < 3)
                    wrong.push_back(std::string(zone) + " at " + std::to_string(t));
            }
        }).join();
        EXPECT_EQ(wrong, std::vector<std::string>{});
    }
    if (saved)
        ::setenv("TZ", before.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    // Needed again after the restore, or later tests in this process could get offsets of the last
    // zone tried.
    localZoneChanged();
}

TEST(DosTimeLimits, TwoSecondsOfOneSlotPackEqualAndTheNextSlotIsLarger) {
    const std::time_t even = localTime({2017, 5, 1, 12, 30, 44});
    // Seconds 44 and 45 both halve to 22, and 46 gives 23.
    EXPECT_EQ(dosTimeFromUnix(even), dosTimeFromUnix(even + 1));
    EXPECT_LT(dosTimeFromUnix(even + 1), dosTimeFromUnix(even + 2));
}

// --- statEntry ---------------------------------------------------------------------------

TEST(StatEntry, ARegularFileGivesTimeSizeAndArchiveAttribute) {
    TempDir dir;
    const std::time_t when = localTime({2017, 5, 1, 12, 30, 44});
    writeFile(dir / "a.txt", "hello", when);
    FileFacts facts;
    // Starts as a kind this test does not expect, so a call that leaves it unset fails.
    EntryKind kind = EntryKind::Other;
    ASSERT_EQ(statEntry(dir / "a.txt", facts, kind), 0);
    EXPECT_EQ(kind, EntryKind::File);
    EXPECT_EQ(facts.time, packed({2017, 5, 1, 12, 30, 44}));
    EXPECT_EQ(facts.size, 5);
    EXPECT_EQ(facts.realSize, 5);
    EXPECT_EQ(facts.attr, kAttrArchive);
}

struct AttrCase {
    const char* name;
    mode_t mode;
    // A plain file gives 32, a missing owner write bit adds 1 and a leading dot adds 2, so
    // .hidden_readonly with mode 0400 gives 35.
    uint32_t attr;
};

class StatAttributes : public ::testing::TestWithParam<AttrCase> {};

TEST_P(StatAttributes, ReadOnlyFollowsTheOwnerWriteBitAndHiddenTheLeadingDot) {
    const AttrCase& c = GetParam();
    TempDir dir;
    writeFile(dir / c.name, "x");
    // The mode is set after the file is written, since 0444 would stop an ordinary user from
    // writing it; chmod also ignores the umask, so the bits are exact.
    ASSERT_EQ(::chmod((dir / c.name).c_str(), c.mode), 0);
    FileFacts facts;
    EntryKind kind = EntryKind::Other;
    ASSERT_EQ(statEntry(dir / c.name, facts, kind), 0);
    EXPECT_EQ(facts.attr, c.attr);
}

// Group and others do not count: 0466 lets both write and is still read-only, while 0200, which
// nobody may read, is not.
INSTANTIATE_TEST_SUITE_P(Cases, StatAttributes,
                         ::testing::Values(AttrCase{"plain", 0644, 32},
                                           AttrCase{"readonly", 0444, 33},
                                           AttrCase{"others_may_write", 0466, 33},
                                           AttrCase{"owner_only_writes", 0200, 32},
                                           AttrCase{".hidden", 0644, 34},
                                           AttrCase{".hidden_readonly", 0400, 35}),
                         [](const auto& info) {
                             // A dot is not allowed in a test name, so ".hidden" becomes
                             // "dothidden".
                             std::string n = info.param.name;
                             return n[0] == '.' ? "dot" + n.substr(1) : n;
                         });

struct SizeCase {
    const char* what;
    int64_t realSize;
    int32_t size;
};

class StatSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(StatSizes, SizeIsTheLow32BitsAsSignedAndRealSizeTheWhole) {
    const SizeCase& c = GetParam();
    TempDir dir;
    writeFile(dir / "big", "");
    // Growing an empty file with truncate makes a sparse one, so the 4 GiB case needs hardly any
    // disk space. A file system may still refuse the size, and then the case is skipped.
    if (::truncate((dir / "big").c_str(), c.realSize) != 0)
        GTEST_SKIP() << "the file system takes no sparse file of " << c.realSize << " bytes";
    FileFacts facts;
    EntryKind kind = EntryKind::Other;
    ASSERT_EQ(statEntry(dir / "big", facts, kind), 0);
    EXPECT_EQ(facts.realSize, c.realSize);
    EXPECT_EQ(facts.size, c.size);
}

// 3 GiB is 3221225472; less 2^32 that is -1073741824, the signed reading of its low 32 bits. For 4
// GiB and 100 bytes the low bits are just 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatSizes,
    ::testing::Values(SizeCase{"empty", 0, 0}, SizeCase{"largest_positive", 0x7fffffff, 0x7fffffff},
                      SizeCase{"two_gib_is_negative", int64_t{1} << 31, INT32_MIN},
                      SizeCase{"three_gib", int64_t{3} << 30, -(int32_t{1} << 30)},
                      SizeCase{"four_gib_and_100", (int64_t{1} << 32) + 100, 100}),
    [](const auto& info) { return std::string(info.param.what); });

struct KindCase {
    const char* what;
    EntryKind kind;
    OtherKind other;
};

class StatKinds : public ::testing::TestWithParam<KindCase> {};

// Makes the entry named "entry" of the case below dir; false when this system cannot.
bool makeEntry(const TempDir& dir, const std::string& what) {
    const std::string path = dir / "entry";
    writeFile(dir / "target", "data");
    makeDirs(dir / "folder");
    // A hard link is another name for the same file, so it must be reported as an ordinary file
    // and not as a link.
    if (what == "file") return ::link((dir / "target").c_str(), path.c_str()) == 0;
    if (what == "directory") return ::mkdir(path.c_str(), 0755) == 0;
    if (what == "link_to_file") return ::symlink((dir / "target").c_str(), path.c_str()) == 0;
    if (what == "link_to_directory") return ::symlink((dir / "folder").c_str(), path.c_str()) == 0;
    // symlink does not check its target, so the link can be made although "none" does not exist.
    if (what == "dangling_link") return ::symlink((dir / "none").c_str(), path.c_str()) == 0;
    if (what == "fifo") return ::mkfifo(path.c_str(), 0644) == 0;
    // Making a device node needs privileges; without them the result is false and the case is
    // skipped.
    if (what == "device") return ::mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    return false;
}

TEST_P(StatKinds, SymbolicLinksAreNotFollowedAndSpecialFilesAreOther) {
    const KindCase& c = GetParam();
    TempDir dir;
    if (!makeEntry(dir, c.what)) GTEST_SKIP() << "cannot make a " << c.what << " here";
    FileFacts facts;
    EntryKind kind = EntryKind::File;
    // No case expects Unknown, so statEntry has to set this even for plain files and folders,
    // where it must be None.
    OtherKind other = OtherKind::Unknown;
    ASSERT_EQ(statEntry(dir / "entry", facts, kind, other), 0);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(other, c.other);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatKinds,
    ::testing::Values(KindCase{"file", EntryKind::File, OtherKind::None},
                      KindCase{"directory", EntryKind::Directory, OtherKind::None},
                      KindCase{"link_to_file", EntryKind::Other, OtherKind::SymbolicLink},
                      KindCase{"link_to_directory", EntryKind::Other, OtherKind::SymbolicLink},
                      KindCase{"dangling_link", EntryKind::Other, OtherKind::SymbolicLink},
                      KindCase{"fifo", EntryKind::Other, OtherKind::Fifo},
                      KindCase{"device", EntryKind::Other, OtherKind::Device}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(StatEntry, ADirectoryIsMarkedAsOneAndHiddenByItsOwnName) {
    TempDir dir;
    makeDirs(dir / ".config");
    FileFacts facts;
    EntryKind kind = EntryKind::Other;
    // With the trailing slash the last component is empty; the hidden mark must still come from
    // ".config".
    ASSERT_EQ(statEntry(dir / ".config/", facts, kind), 0);
    EXPECT_EQ(kind, EntryKind::Directory);
    EXPECT_EQ(facts.attr, kAttrDirectory | kAttrHidden);
}

TEST(StatEntry, AMissingEntryGivesItsErrno) {
    TempDir dir;
    writeFile(dir / "file", "x");
    FileFacts facts;
    EntryKind kind = EntryKind::Other;
    EXPECT_EQ(statEntry(dir / "none", facts, kind), ENOENT);
    // "file" exists but is no folder, so looking below it gives ENOTDIR and not ENOENT.
    EXPECT_EQ(statEntry(dir / "file/below", facts, kind), ENOTDIR);
}

}  // namespace
}  // namespace dorvan::platform
