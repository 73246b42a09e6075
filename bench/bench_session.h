#pragma once
// A session for one timed run: the quiet port, the default settings, and the run log at a
// given level in a file of the benchmark's own.
//
// Header only: each benchmark is one source file (bench/CMakeLists.txt).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/measure.h"
#include "bench/quiet_port.h"
#include "engine/compare.h"
#include "engine/copy_run.h"
#include "engine/scanner.h"
#include "setfile/session.h"

namespace dorvan::bench {

struct BenchSession {
    BenchSession(int level, const std::string& logFile) {
        session.log.LogLevel = level;
        session.log.LogFileName = logFile;
        // What a run keeps for the next one (when the last complete Backup ended) beside the
        // log, as the program keeps it in its log folder: a pass with nothing changed after a
        // first copy then compares the facts of what changed since, as the program's second
        // run does, not of every file.
        session.LogDir = std::filesystem::path(logFile).parent_path().string() + "/";
    }
    QuietPort port;
    Session session{port};
};

// One Search of the tree at root into a fresh session, logging at level into logFile (removed
// afterwards). Gives the seconds, or -1 when the listing does not hold the expected count.
inline double timeSearch(int level, const std::string& root, int64_t expected,
                         const std::string& logFile) {
    BenchSession bs(level, logFile);
    const auto start = Clock::now();
    const Scanned found = Search(bs.session, root + "/", false);
    bs.session.log.Flush();  // the run is done when its log is written
    const double took = secondsSince(start);
    const int64_t count = found.list->Count();
    std::error_code ec;
    std::filesystem::remove(logFile, ec);
    if (count == expected && !found.incomplete) return took;
    std::fprintf(stderr, "error: Search listed %lld of %lld files in %s\n",
                 static_cast<long long>(count), static_cast<long long>(expected), root.c_str());
    return -1;
}

// When each step of a first backup had ended, in seconds from its start.
struct FirstBackupTimes {
    double scanned = 0;
    double compared = 0;
    double copied = 0;  // the whole backup, its log written
};

// A first backup of the session's entry 0 into its empty destination: ScanSource, Compare
// against an empty destList, CopyAll; the plans are discarded afterwards, the destList the
// copies recorded is kept.
inline FirstBackupTimes firstBackup(Session& s) {
    FirstBackupTimes t;
    SetRun run(s.BackupSet);
    const auto start = Clock::now();
    ScanSource(s, 0, run[0]);
    t.scanned = secondsSince(start);
    s.BackupSet[0].destList = std::make_unique<Listing>();
    s.BackupSet[0].destListed = true;
    const RunOptions options;
    Compare(s, options, 0, run[0]);
    t.compared = secondsSince(start);
    CopyAll(s, options, run, false);
    s.log.Flush();
    t.copied = secondsSince(start);
    return t;
}

}  // namespace dorvan::bench
