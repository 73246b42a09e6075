#pragma once
// Two real trees, a source and a destination, scanned the way the commands scan them, for
// the tests of the scanner and of both comparisons.

#include <sys/stat.h>
#include <sys/time.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/run_options.h"
#include "engine/scanner.h"
#include "testkit/test_session.h"

namespace dorvan::testkit {

// A local time, as a user would read it off the clock.
inline std::time_t localClock(int year, int month, int day, int hour, int minute, int second) {
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// An even second of 2017, so that it and the next second share a two-second slot.
inline const std::time_t kBaseTime = localClock(2017, 5, 1, 12, 30, 44);

// The names a listing holds, in its order.
template <class Ref>
std::vector<std::string> itemNames(const filerec<Ref>* list) {
    std::vector<std::string> out;
    if (list)
        for (int i = 0; i < list->Count(); ++i) out.emplace_back(list->Name(i));
    return out;
}

inline std::vector<std::string> only(const std::vector<std::string>& lines,
                                     const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
    return out;
}

class TwoTrees {
  public:
    TwoTrees() {
        makeDirs(src);
        makeDirs(dst);
        entry = t.addEntry(src, dst);
    }

    tslot1& e() { return s.BackupSet[entry]; }
    // The entry's run record: what the command under test planned and found for it.
    EntryRun& r() { return t.runs[entry]; }
    // The source scan and the destination scan of a command; the log and the events of the
    // window port start afresh after them.
    void scanBoth() {
        ScanSource(s, entry, r());
        RecheckDest(s, entry, r());
        t.clearLog();
        t.port.clearEvents();
    }

    TestSession t;
    Session& s = t.session;
    // How the command under test runs.
    RunOptions options;
    std::string src = t.dir / "src/";
    std::string dst = t.dir / "dst/";
    int entry = 0;
};

}  // namespace dorvan::testkit
