// The engine end to end on generated trees, against the tools a user would otherwise run,
// all timed in the same run on the same trees:
//   - a scan (Search) of the mixed tree against find -printf '%T@ %s %p\n';
//   - a first full backup (scan, Compare against an empty destList, CopyAll) against cp -a
//     into a fresh folder;
//   - a second pass with nothing changed (scan, Compare against the destList the copy left,
//     no destination scan) against rsync -a between the same two trees;
//   - the scan, the first backup and the no-change pass also against the parallel floors
//     of a walk and of a copy (bench/parallel_anchors.h: find and cp -a as one process per
//     share of the folders, as many as the machine has cores);
//   - how the scan grows from the tiny tree of --files to the one of --million empty files,
//     and the memory a listing takes per file.
// Every figure is taken at LogLevel 2, where the targets hold, and at the default 10 (a log
// line for every file), with the log in the run's folder. Prints each as a ratio.

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_session.h"
#include "bench/bench_setup.h"
#include "bench/measure.h"
#include "bench/parallel_anchors.h"
#include "engine/compare.h"
#include "engine/scanner.h"

namespace {

using namespace dorvan;
using namespace dorvan::bench;

constexpr double kScanTarget = 1.5;
constexpr double kCopyTarget = 1.0;
constexpr double kNoChangeTarget = 0.5;
constexpr double kGrowthTarget = 12.0;

const char* kUsage =
    "usage: engine_bench [options]\n"
    "Times Search, a first backup and a no-change pass against find, cp -a and rsync -a.\n";

std::string levelName(int level) {
    return "L" + std::to_string(level);
}

// A first backup at one level: the session that made it, with the destList it recorded.
struct CopyRun {
    std::unique_ptr<BenchSession> bs;
    std::string note;  // the parts of the fastest run
    double best = -1;
};

class EngineBench {
  public:
    EngineBench(const Options& options, WorkDir& work, const Caches& caches, Report& report)
        : m_o(options), m_work(work), m_caches(caches), m_report(report) {}

    void growthAndMemory(const std::string& tinySmall, const std::string& tinyLarge);
    void scan(const std::string& tree);
    void copies(const std::string& tree);

  private:
    double timeSearch(int level, const std::string& root, int64_t expected);
    double timeFind(const std::string& root);
    double timeParallelFind(const std::string& root);
    void memoryOfLargeScan(const std::string& root);
    double firstCopy(int level, const std::string& tree, CopyRun& run);
    double noChangePass(BenchSession& bs);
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
};

double EngineBench::timeSearch(int level, const std::string& root, int64_t expected) {
    return bench::timeSearch(level, root, expected,
                             m_work.scratch("search-" + levelName(level) + ".log"));
}

double EngineBench::timeFind(const std::string& root) {
    return timeProgram({"find", root, "-printf", "%T@ %s %p\n"});
}

double EngineBench::timeParallelFind(const std::string& root) {
    const auto commands = parallelFind(root, coreCount());
    m_caches.settle();
    return timeProgramsTogether(commands);
}

// The first Search of the large tree, before any other large listing was made, so that the
// growth of the peak resident size is the scan's own.
void EngineBench::memoryOfLargeScan(const std::string& root) {
    m_caches.settle();
    const int64_t rssBefore = peakRssBytes();
    const int64_t heapBefore = heapInUse();
    BenchSession bs(2, m_work.scratch("memory.log"));
    const Scanned found = Search(bs.session, root + "/", false);
    const int64_t heldBytes = heapInUse() - heapBefore;
    const int64_t peakBytes = peakRssBytes() - rssBefore;
    const double files = static_cast<double>(m_o.million);
    char text[200];
    std::snprintf(text, sizeof text,
                  "memory of a scan of %lld files: %.0f bytes per file held by the listing "
                  "(malloc), %.0f bytes per file of peak resident size (ru_maxrss growth)",
                  static_cast<long long>(m_o.million), static_cast<double>(heldBytes) / files,
                  static_cast<double>(peakBytes) / files);
    m_report.note(text);
}

void EngineBench::growthAndMemory(const std::string& tinySmall, const std::string& tinyLarge) {
    memoryOfLargeScan(tinyLarge);
    const int64_t small = m_o.files, large = m_o.million;
    const std::vector<double> t = inTurn({
        [&] { return timeSearch(2, tinySmall, small); },
        [&] { return timeSearch(2, tinyLarge, large); },
        [&] { return timeSearch(10, tinySmall, small); },
        [&] { return timeSearch(10, tinyLarge, large); },
        [&] { return timeFind(tinySmall); },
        [&] { return timeFind(tinyLarge); },
    });
    Figure f(
        "scan growth " + std::to_string(small) + " -> " + std::to_string(large) + " empty files",
        std::to_string(small) + " files", kGrowthTarget);
    f.basis2 = t[0];
    f.level2 = t[1];
    f.basis10 = t[2];
    f.level10 = t[3];
    m_report.add(f);
    char text[200];
    std::snprintf(text, sizeof text,
                  "find over the same trees: %.3f s -> %.3f s, growth %.2f x; Search at LogLevel "
                  "2 is %.2f x find on the large tree",
                  t[4], t[5], t[5] / t[4], t[1] / t[5]);
    m_report.note(text);
}

void EngineBench::scan(const std::string& tree) {
    const std::vector<double> t = inTurn({
        [&] { return timeFind(tree); },
        [&] { return timeParallelFind(tree); },
        [&] { return timeSearch(2, tree, m_o.files); },
        [&] { return timeSearch(10, tree, m_o.files); },
    });
    const std::string what = "scan of " + std::to_string(m_o.files) + " files (Search)";
    Figure f(what, "find", kScanTarget);
    f.basis2 = t[0];
    f.level2 = t[2];
    f.level10 = t[3];
    m_report.add(f);
    Figure g(what, "parallel find", 0);
    g.basis2 = t[1];
    g.level2 = t[2];
    g.level10 = t[3];
    m_report.add(g);
}

// A first backup of tree into a fresh folder: ScanSource, Compare against an empty destList,
// CopyAll. The session stays in run, with the destList the copy recorded.
double EngineBench::firstCopy(int level, const std::string& tree, CopyRun& run) {
    const std::string dest = m_work.scratch("copy-" + levelName(level));
    run.bs.reset();
    m_work.clearScratch("copy-" + levelName(level));
    m_work.clearScratch(levelName(level) + ".log");
    std::filesystem::create_directory(dest);
    run.bs = std::make_unique<BenchSession>(level, m_work.scratch(levelName(level) + ".log"));
    Session& s = run.bs->session;
    s.BackupSet.add("bench", tree + "/", dest + "/", "", false);
    m_caches.settle();
    const FirstBackupTimes times = firstBackup(s);
    const double scanned = times.scanned, compared = times.compared, took = times.copied;
    if (s.totals.CopiedCount != m_o.files || s.totals.ErrorCount != 0 ||
        run.bs->port.messagesShown() != 0) {
        std::fprintf(stderr, "error: the first copy was not complete (%s)\n",
                     run.bs->port.lastMessage().c_str());
        return -1;
    }
    if (run.best < 0 || took < run.best) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "first copy at LogLevel %d: scan %.3f s, Compare %.3f s, CopyAll %.3f s; "
                      "%d copied, %lld bytes, %d errors",
                      level, scanned, compared - scanned, took - compared, s.totals.CopiedCount,
                      static_cast<long long>(s.totals.CopiedBytes), s.totals.ErrorCount);
        run.note = text;
        run.best = took;
    }
    return took;
}

// The source scanned again and compared against the stored destList: nothing to copy.
double EngineBench::noChangePass(BenchSession& bs) {
    Session& s = bs.session;
    s.totals.reset();
    SetRun run(s.BackupSet);
    const auto start = Clock::now();
    ScanSource(s, 0, run[0]);
    Compare(s, RunOptions{}, 0, run[0]);
    s.log.Flush();
    const double took = secondsSince(start);
    const int planned = run[0].copyList ? run[0].copyList->Count() : -1;
    if (planned == 0) return took;
    std::fprintf(stderr, "error: the pass with nothing changed planned %d copies\n", planned);
    return -1;
}

void EngineBench::copies(const std::string& tree) {
    const std::string copy = m_work.scratch("cp");
    const std::string parallelCopyFolder = m_work.scratch("cp-parallel");
    const auto parallelCopyCommands = parallelCopy(tree, parallelCopyFolder, coreCount());
    CopyRun level2, level10;
    const std::vector<double> first = inTurn({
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
        [&] { return firstCopy(2, tree, level2); },
        [&] { return firstCopy(10, tree, level10); },
    });
    m_work.clearScratch("cp");
    m_work.clearScratch("cp-parallel");
    const std::string what =
        "first copy of " + std::to_string(m_o.files) + " files (scan, Compare, CopyAll)";
    Figure f(what, "cp -a", kCopyTarget);
    f.basis2 = first[0];
    f.level2 = first[2];
    f.level10 = first[3];
    m_report.add(f);
    Figure fp(what, "parallel cp -a", 0);
    fp.basis2 = first[1];
    fp.level2 = first[2];
    fp.level10 = first[3];
    m_report.add(fp);
    m_report.note(level2.note);
    m_report.note(level10.note);
    if (!level2.bs || !level10.bs) return;

    const std::string mirror = m_work.scratch("rsync") + "/";
    m_caches.settle();
    const double rsyncFirst = timeProgram({"rsync", "-a", tree + "/", mirror});
    char text[120];
    std::snprintf(text, sizeof text, "rsync -a, first copy (for reference): %.3f s", rsyncFirst);
    m_report.note(text);
    const std::vector<double> again = inTurn({
        [&] {
            return timeProgram({"rsync", "-a", tree + "/", mirror});
        },
        [&] { return timeParallelFind(tree); },
        [&] { return noChangePass(*level2.bs); },
        [&] { return noChangePass(*level10.bs); },
    });
    const std::string passWhat = "no-change pass (scan, Compare to stored list)";
    Figure g(passWhat, "rsync -a", kNoChangeTarget);
    g.basis2 = again[0];
    g.level2 = again[2];
    g.level10 = again[3];
    m_report.add(g);
    Figure gp(passWhat, "parallel find", 0);
    gp.basis2 = again[1];
    gp.level2 = again[2];
    gp.level10 = again[3];
    m_report.add(gp);
    level2.bs.reset();
    level10.bs.reset();
    for (const char* name : {"rsync", "copy-L2", "copy-L10"}) m_work.clearScratch(name);
}

}  // namespace

int main(int argc, char** argv) {
    // Name collation and log time stamps follow the locale, as in the program itself.
    std::setlocale(LC_ALL, "");
    Options o;
    if (!parseOptions(argc, argv, o, kUsage)) return 2;
    WorkDir work(o.work, o.keep);
    if (!work.open()) return 2;
    const Caches caches(o.warm);
    std::printf("engine_bench: %lld files (mixed, %.0f MB), growth to %lld empty files; %s\n",
                static_cast<long long>(o.files),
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
    EngineBench bench(o, work, caches, report);
    if (o.million > 0) bench.growthAndMemory(tinySmall, tinyLarge);
    bench.scan(mixed);
    bench.copies(mixed);
    const bool met = report.summary("engine_bench summary (times; ratio = ours / reference)");
    std::printf("whole run %.1f s\n", secondsSince(start));
    return met ? 0 : 1;
}
