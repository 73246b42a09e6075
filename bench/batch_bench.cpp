// Batch mode end to end, the built dorvan binary run as cron would run it, against the
// tools a user would otherwise run, all timed in the same run on the same tree:
//   - "dorvan B set.dvk", first run (an empty destination) against cp -a into a fresh folder;
//   - the same command again, nothing changed (the stored listing read, the source scanned,
//     nothing copied, the set saved) against rsync -a between the same two trees;
//   - "dorvan S set.dvk", nothing changed (both sides scanned, each compared with the stored
//     listing as the state they last agreed on) against that "dorvan B";
//   - both also against the parallel floors of a copy and of a walk (bench/parallel_anchors.h:
//     cp -a and find as one process per share of the folders, as many as the machine has
//     cores), and LogLevel 10 against LogLevel 2;
//   - with --before, an older dorvan in the same rounds: its first and no-change runs beside
//     ours, for the before and after of a change;
//   - the no-change run on trees of --files and of --million empty files: how its time grows,
//     and its peak resident size per file;
//   - reading a set file whose listing holds --million files (ReadSetFile) against a scan of
//     a tree of that many files (Search): reading the stored listing is why it is stored.
// Every figure is taken at LogLevel 2, where the targets hold, and at the default 10, each
// dorvan copy with its settings file in the run's folder and its log in a state folder of its
// own that it keeps from run to run, as an installed program does: the log grows and is
// rotated at LogMaxSize, and that costs what it costs a user. Prints each as a ratio, of the
// median of the rounds.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/bench_session.h"
#include "bench/bench_setup.h"
#include "bench/measure.h"
#include "bench/parallel_anchors.h"
#include "platform/system_info.h"
#include "setfile/set_file.h"

namespace {

using namespace dorvan;
using namespace dorvan::bench;
namespace fs = std::filesystem;

constexpr double kFirstRunTarget = 1.0;
// A run's copies reach the disk before its set file lists them, so the parallel copy it is
// held to is one followed by sync.
constexpr double kFirstRunDurableTarget = 1.5;
constexpr double kFirstRunLevel10Target = 1.2;
constexpr double kNoChangeTarget = 0.5;
constexpr double kNoChangeParallelTarget = 2.0;
constexpr double kNoChangeLevel10Target = 1.5;
// A Synchronize lists the destination too, to see the edits made there.
constexpr double kSyncNoChangeTarget = 2.0;
constexpr double kGrowthTarget = 12.0;
constexpr double kBytesPerFileTarget = 300;
constexpr double kReadTarget = 0.5;

const char* kUsage =
    "usage: batch_bench [options] [--dorvan PATH] [--before PATH]\n"
    "Times \"dorvan B set.dvk\" against cp -a and rsync -a, and ReadSetFile against Search.\n"
    "  --dorvan PATH the dorvan binary (default: dorvan-cli of this build folder)\n"
    "  --before PATH an older dorvan binary, its batch runs timed in the same rounds\n";

std::string levelName(int level) {
    return "L" + std::to_string(level);
}

// One dorvan of its own per LogLevel: the binary copied into a folder with its settings file
// (the program reads the one beside itself), a set file with one entry and no listing, and
// an empty destination.
struct BatchSetup {
    std::string program;
    std::string setFile;
    std::string log;
    std::string destination;
};

bool writeSettings(const std::string& path, int level, const std::string& log) {
    std::ofstream out(path, std::ios::binary);
    out << "[COMMON]\r\nLogLevel=" << level << "\r\nlog=" << log << "\r\n";
    return static_cast<bool>(out);
}

// A set of one entry, written by the program's own writer.
bool writeSet(const std::string& path, const std::string& source, const std::string& dest) {
    QuietPort port;
    Session session(port);
    session.BackupSet.add("bench", source + "/", dest + "/", "", false);
    return WriteSetFile(session, path) == 0;
}

// tag names the set file and the destination, so that two levels may share them.
bool prepare(const WorkDir& work, const std::string& dorvan, const std::string& tree, int level,
             const std::string& tag, BatchSetup& setup) {
    const std::string bin = work.scratch("bin-" + tag + "-" + levelName(level));
    std::error_code ec;
    fs::create_directory(bin, ec);
    setup.program = bin + "/dorvan";
    const std::string state = work.scratch("state-" + tag + "-" + levelName(level));
    fs::create_directory(state, ec);
    setup.log = state + "/dorvan.log";
    setup.setFile = work.scratch("set-" + tag + ".dvk");
    setup.destination = work.scratch("dest-" + tag);
    fs::copy_file(dorvan, setup.program, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "cannot copy %s: %s\n", dorvan.c_str(), ec.message().c_str());
        return false;
    }
    fs::create_directory(setup.destination, ec);
    return writeSettings(bin + "/dorvan.ini", level, setup.log) &&
           writeSet(setup.setFile, tree, setup.destination);
}

// Where a log stood before a run: its file and size, so that the run's own lines are told
// from those of the runs before it.
struct LogMark {
    uintmax_t inode = 0;
    uintmax_t size = 0;
};

LogMark markLog(const std::string& log) {
    struct stat st {};
    if (::stat(log.c_str(), &st) != 0) return {};
    return {static_cast<uintmax_t>(st.st_ino), static_cast<uintmax_t>(st.st_size)};
}

// The last totals line the run since mark wrote: in what the log gained, or in the whole of a
// log begun anew (rotated) and of the generation it was moved aside to; "" when none.
std::string lastTotals(const std::string& log, const LogMark& mark = {}) {
    const LogMark now = markLog(log);
    const bool sameFile = mark.inode != 0 && now.inode == mark.inode && now.size >= mark.size;
    std::vector<std::pair<std::string, uintmax_t>> parts;
    if (!sameFile) parts.emplace_back(log + ".1", 0);
    parts.emplace_back(log, sameFile ? mark.size : 0);
    std::string last;
    for (const auto& [file, from] : parts) {
        std::ifstream in(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from));
        std::string line;
        while (std::getline(in, line))
            if (line.find("Total: Copied ") != std::string::npos) last = line;
    }
    if (!last.empty() && last.back() == '\r') last.pop_back();
    return last;
}

class BatchBench {
  public:
    BatchBench(const Options& options, WorkDir& work, const Caches& caches, Report& report)
        : m_o(options), m_work(work), m_caches(caches), m_report(report) {}

    bool batchRuns(const std::string& tree);
    bool growthAndMemory(const std::string& tinySmall, const std::string& tinyLarge);
    void setFileRead(const std::string& tinyLarge);

  private:
    double runBatch(const BatchSetup& setup, const char* expectCopied, const char* command = "B");
    double timeParallelFind(const std::string& tree);
    double timeRead(int level, const std::string& setFile);
    // Ours against the --before binary's same runs, at each level against its own.
    void addBefore(const std::string& what, double before2, double before10, double ours2,
                   double ours10) {
        Figure f(what, "--before", 0);
        f.basis2 = before2;
        f.basis10 = before10;
        f.level2 = ours2;
        f.level10 = ours10;
        m_report.add(f);
    }
    std::vector<double> inTurn(const std::vector<std::function<double()>>& timed) const {
        std::vector<double> median = medianInTurn(
            m_o.repeat, [this] { m_caches.settle(); }, timed);
        m_work.emptyTrash();
        return median;
    }

    const Options& m_o;
    WorkDir& m_work;
    const Caches& m_caches;
    Report& m_report;
    int64_t m_peakRss = 0;  // the largest peak resident size of a dorvan run so far
};

double BatchBench::timeParallelFind(const std::string& tree) {
    const auto commands = parallelFind(tree, coreCount());
    m_caches.settle();
    return timeProgramsTogether(commands);
}

// One "dorvan B" (or the command given), its log kept from the runs before; -1 when it fails
// or its totals line does not report the expected count.
double BatchBench::runBatch(const BatchSetup& setup, const char* expectCopied,
                            const char* command) {
    const LogMark mark = markLog(setup.log);
    int64_t peakRss = 0;
    const double took = timeProgram({setup.program, command, setup.setFile}, &peakRss);
    m_peakRss = std::max(m_peakRss, peakRss);
    const std::string totals = lastTotals(setup.log, mark);
    const std::string expected = std::string("Total: Copied ") + expectCopied + " ";
    if (took >= 0 && totals.find(expected) != std::string::npos) return took;
    std::fprintf(stderr, "error: dorvan %s %s did not copy %s files (log: \"%s\")\n", command,
                 setup.setFile.c_str(), expectCopied, totals.c_str());
    return -1;
}

bool BatchBench::batchRuns(const std::string& tree) {
    BatchSetup level2, level10;
    if (!prepare(m_work, m_o.dorvan, tree, 2, "L2", level2) ||
        !prepare(m_work, m_o.dorvan, tree, 10, "L10", level10))
        return false;
    const bool before = !m_o.before.empty();
    BatchSetup before2, before10;
    if (before && (!prepare(m_work, m_o.before, tree, 2, "before-L2", before2) ||
                   !prepare(m_work, m_o.before, tree, 10, "before-L10", before10)))
        return false;
    const std::string all = std::to_string(m_o.files);
    const std::string copy = m_work.scratch("cp");
    const std::string parallelCopyFolder = m_work.scratch("cp-parallel");
    const auto parallelCopyCommands = parallelCopy(tree, parallelCopyFolder, coreCount());
    // Each round starts from an empty destination and a set file without a listing.
    auto fresh = [&](const BatchSetup& setup) {
        m_work.clearScratch(fs::path(setup.destination).filename().string());
        std::error_code ec;
        fs::create_directory(setup.destination, ec);
        writeSet(setup.setFile, tree, setup.destination);
        m_caches.settle();
    };
    std::vector<std::function<double()>> firstTimed = {
        [&] {
            m_work.clearScratch("cp");
            m_caches.settle();
            return timeProgram({"cp", "-a", tree, copy});
        },
        [&] {
            m_work.clearScratch("cp-parallel");
            makeParallelCopyFolders(tree, parallelCopyFolder, coreCount());
            m_caches.settle();
            return timeProgramsTogether(parallelCopyCommands, tree);
        },
        // The same and then sync, for the durability a run gives its copies (they reach the
        // disk before the set file lists them).
        [&] {
            m_work.clearScratch("cp-parallel");
            makeParallelCopyFolders(tree, parallelCopyFolder, coreCount());
            m_caches.settle();
            const auto start = Clock::now();
            if (timeProgramsTogether(parallelCopyCommands, tree) < 0) return -1.0;
            ::sync();
            return secondsSince(start);
        },
        [&] {
            fresh(level2);
            return runBatch(level2, all.c_str());
        },
        [&] {
            fresh(level10);
            return runBatch(level10, all.c_str());
        },
    };
    if (before) {
        firstTimed.push_back([&] {
            fresh(before2);
            return runBatch(before2, all.c_str());
        });
        firstTimed.push_back([&] {
            fresh(before10);
            return runBatch(before10, all.c_str());
        });
    }
    const std::vector<double> firstRuns = inTurn(firstTimed);
    m_work.clearScratch("cp");
    m_work.clearScratch("cp-parallel");
    const std::string firstWhat = "dorvan B, first run, " + all + " files";
    Figure first(firstWhat, "cp -a", kFirstRunTarget);
    first.basis2 = firstRuns[0];
    first.level2 = firstRuns[3];
    first.level10 = firstRuns[4];
    first.target10 = kFirstRunLevel10Target;
    m_report.add(first);
    Figure firstParallel(firstWhat, "parallel cp -a", 0);
    firstParallel.basis2 = firstRuns[1];
    firstParallel.level2 = firstRuns[3];
    firstParallel.level10 = firstRuns[4];
    m_report.add(firstParallel);
    Figure firstSynced(firstWhat, "parallel cp -a + sync", kFirstRunDurableTarget);
    firstSynced.basis2 = firstRuns[2];
    firstSynced.level2 = firstRuns[3];
    firstSynced.level10 = firstRuns[4];
    m_report.add(firstSynced);
    if (before) addBefore(firstWhat, firstRuns[5], firstRuns[6], firstRuns[3], firstRuns[4]);
    m_report.note("first run at LogLevel 2: " + lastTotals(level2.log));

    const std::string mirror = m_work.scratch("rsync") + "/";
    m_caches.settle();
    timeProgram({"rsync", "-a", tree + "/", mirror});
    std::vector<std::function<double()>> againTimed = {
        [&] {
            return timeProgram({"rsync", "-a", tree + "/", mirror});
        },
        [&] { return timeParallelFind(tree); },
        [&] { return runBatch(level2, "0"); },
        [&] { return runBatch(level10, "0"); },
        [&] { return runBatch(level2, "0", "S"); },
        [&] { return runBatch(level10, "0", "S"); },
    };
    if (before) {
        againTimed.push_back([&] { return runBatch(before2, "0"); });
        againTimed.push_back([&] { return runBatch(before10, "0"); });
    }
    const std::vector<double> againRuns = inTurn(againTimed);
    const std::string againWhat = "dorvan B, nothing changed";
    Figure again(againWhat, "rsync -a", kNoChangeTarget);
    again.basis2 = againRuns[0];
    again.level2 = againRuns[2];
    again.level10 = againRuns[3];
    again.target10 = kNoChangeLevel10Target;
    m_report.add(again);
    Figure againParallel(againWhat, "parallel find", kNoChangeParallelTarget);
    againParallel.basis2 = againRuns[1];
    againParallel.level2 = againRuns[2];
    againParallel.level10 = againRuns[3];
    m_report.add(againParallel);
    Figure sync("dorvan S, nothing changed", againWhat, kSyncNoChangeTarget);
    sync.basis2 = againRuns[2];
    sync.basis10 = againRuns[3];
    sync.level2 = againRuns[4];
    sync.level10 = againRuns[5];
    m_report.add(sync);
    if (before) addBefore(againWhat, againRuns[6], againRuns[7], againRuns[2], againRuns[3]);
    char text[160];
    std::snprintf(text, sizeof text, "set file after the runs: %.1f MB at LogLevel 2",
                  static_cast<double>(fs::file_size(level2.setFile)) / 1e6);
    m_report.note(text);
    for (const char* name : {"rsync", "dest-L2", "dest-L10", "dest-before-L2", "dest-before-L10"})
        m_work.clearScratch(name);
    return true;
}

// The no-change run on the tree of --files and on the one of --million empty files, each
// backed up once first (untimed), its time growth and its peak resident size per file.
bool BatchBench::growthAndMemory(const std::string& tinySmall, const std::string& tinyLarge) {
    BatchSetup small2, small10, large2, large10;
    if (!prepare(m_work, m_o.dorvan, tinySmall, 2, "small", small2) ||
        !prepare(m_work, m_o.dorvan, tinySmall, 10, "small", small10) ||
        !prepare(m_work, m_o.dorvan, tinyLarge, 2, "large", large2) ||
        !prepare(m_work, m_o.dorvan, tinyLarge, 10, "large", large10))
        return false;
    const std::string small = std::to_string(m_o.files), large = std::to_string(m_o.million);
    for (const auto& [setup, count] : {std::pair{&small2, &small}, std::pair{&large2, &large}}) {
        std::error_code ec;
        fs::create_directory(setup->destination, ec);
        m_caches.settle();
        const double took = runBatch(*setup, count->c_str());
        if (took < 0) return false;
        char text[160];
        std::snprintf(text, sizeof text, "first run of %s empty files at LogLevel 2: %.3f s",
                      count->c_str(), took);
        m_report.note(text);
    }
    m_peakRss = 0;
    const std::vector<double> t = inTurn({
        [&] { return runBatch(small2, "0"); },
        [&] { return runBatch(small10, "0"); },
        [&] { return runBatch(large10, "0"); },
        [&] {
            m_peakRss = 0;
            return runBatch(large2, "0");
        },
    });
    const int64_t peakRss = m_peakRss;
    Figure growth("dorvan B, nothing changed, " + large + " empty files", small + " files",
                  kGrowthTarget);
    growth.basis2 = t[0];
    growth.basis10 = t[1];
    growth.level10 = t[2];
    growth.level2 = t[3];
    m_report.add(growth);
    m_report.add(Limit{"peak memory, dorvan B nothing changed, " + large + " files",
                       static_cast<double>(peakRss) / static_cast<double>(m_o.million),
                       "bytes per file", kBytesPerFileTarget});
    for (const char* name : {"dest-small", "dest-large"}) m_work.clearScratch(name);
    return true;
}

// One ReadSetFile of setFile into a fresh session; -1 when the listing is not whole.
double BatchBench::timeRead(int level, const std::string& setFile) {
    const std::string log = m_work.scratch("read-" + levelName(level) + ".log");
    BenchSession bs(level, log);
    const auto start = Clock::now();
    const bool read = ReadSetFile(bs.session, setFile);
    const double took = secondsSince(start);
    const Session& s = bs.session;
    const int64_t count =
        s.BackupSet.Count() == 1 && s.BackupSet[0].destList ? s.BackupSet[0].destList->Count() : 0;
    std::error_code ec;
    fs::remove(log, ec);
    if (read && count == m_o.million && s.OtherFailures == 0) return took;
    std::fprintf(stderr, "error: ReadSetFile gave %lld of %lld files\n",
                 static_cast<long long>(count), static_cast<long long>(m_o.million));
    return -1;
}

void BatchBench::setFileRead(const std::string& tinyLarge) {
    const std::string setFile = m_work.scratch("million.dvk");
    {
        BenchSession bs(2, m_work.scratch("write.log"));
        Session& s = bs.session;
        s.BackupSet.add("bench", tinyLarge + "/", tinyLarge + "/", "", false);
        s.BackupSet[0].destList = Search(s, tinyLarge + "/", false).list;
        s.BackupSet[0].destListed = true;
        if (WriteSetFile(s, setFile) != 0) {
            std::fprintf(stderr, "error: cannot write %s\n", setFile.c_str());
            return;
        }
    }
    const std::string million = std::to_string(m_o.million);
    Figure read("ReadSetFile, a listing of " + million + " files", "Search of " + million,
                kReadTarget);
    const std::string log = m_work.scratch("search.log");
    const std::vector<double> t = inTurn({
        [&] { return timeSearch(2, tinyLarge, m_o.million, log); },
        [&] { return timeRead(2, setFile); },
        [&] { return timeSearch(10, tinyLarge, m_o.million, log); },
        [&] { return timeRead(10, setFile); },
    });
    read.basis2 = t[0];
    read.level2 = t[1];
    read.basis10 = t[2];
    read.level10 = t[3];
    m_report.add(read);
    char text[160];
    std::snprintf(text, sizeof text, "set file of %s files: %.1f MB", million.c_str(),
                  static_cast<double>(fs::file_size(setFile)) / 1e6);
    m_report.note(text);
}

// The console program of this build folder, which scheduled runs start (the systemd unit,
// cron): it loads none of the window's libraries. Without it (a build without Qt, or an
// older layout) the dorvan there.
std::string defaultDorvan() {
    const fs::path build = fs::path(platform::executablePath()).parent_path().parent_path();
    std::error_code ec;
    for (const fs::path& candidate :
         {build / "dorvan-cli", build / "dorvan", build / "app" / "dorvan"})
        if (fs::exists(candidate, ec)) return candidate.string();
    return (build / "dorvan").string();
}

}  // namespace

int main(int argc, char** argv) {
    // Name collation and log time stamps follow the locale, as in the program itself.
    std::setlocale(LC_ALL, "");
    Options o;
    if (!parseOptions(argc, argv, o, kUsage)) return 2;
    if (o.dorvan.empty()) o.dorvan = defaultDorvan();
    if (!fs::exists(o.dorvan)) {
        std::fprintf(stderr, "no dorvan binary at %s (build the target dorvan-cli, or --dorvan)\n",
                     o.dorvan.c_str());
        return 2;
    }
    WorkDir work(o.work, o.keep);
    if (!work.open()) return 2;
    const Caches caches(o.warm);
    std::printf("batch_bench: %s on %lld files (mixed, %.0f MB), set file of %lld files; %s\n",
                o.dorvan.c_str(), static_cast<long long>(o.files),
                static_cast<double>(treeBytes(TreeShape{o.files, false, o.seed})) / 1e6,
                static_cast<long long>(o.million), caches.describe());
    const auto start = Clock::now();
    const std::string mixed = work.tree(TreeShape{o.files, false, o.seed});
    const std::string tinySmall = o.million > 0 ? work.tree(TreeShape{o.files, true, o.seed}) : "";
    const std::string tinyLarge =
        o.million > 0 ? work.tree(TreeShape{o.million, true, o.seed}) : "";
    if (mixed.empty() || (o.million > 0 && (tinySmall.empty() || tinyLarge.empty()))) return 1;
    for (const auto& tree : {mixed, tinySmall, tinyLarge})
        if (!tree.empty()) caches.warm(tree);
    std::printf("  trees ready after %.1f s\n\n", secondsSince(start));

    Report report;
    BatchBench bench(o, work, caches, report);
    if (!bench.batchRuns(mixed)) return 1;
    if (o.million > 0 && !bench.growthAndMemory(tinySmall, tinyLarge)) return 1;
    if (o.million > 0) bench.setFileRead(tinyLarge);
    const bool met = report.summary("batch_bench summary (times; ratio = ours / reference)");
    std::printf("whole run %.1f s\n", secondsSince(start));
    return met ? 0 : 1;
}
