// What the exclusion rules and the verified copies cost, on the mixed tree, all timed in the
// same run:
//   - the no-change pass (scan, Compare against the stored listing) with no rules, and with
//     20 rules of the kind users write (none of which matches a file of the tree, so both
//     passes list the same files), against each other and against rsync -a;
//   - a first backup (scan, Compare, CopyAll) with Verify=1 against one without.
// All at LogLevel 2. Prints each as a ratio.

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
#include "engine/compare.h"
#include "engine/scanner.h"

namespace {

using namespace dorvan;
using namespace dorvan::bench;

constexpr double kRulesTarget = 1.15;
constexpr double kVerifyTarget = 2.0;
constexpr double kNoChangeTarget = 0.5;

const char* kUsage =
    "usage: features_bench [options]\n"
    "Times the no-change pass with and without 20 exclusion rules, and a first backup with\n"
    "and without Verify=1.\n";

// Twenty rules of every form (names, folders, anchored, any levels), none of them matching
// a name of the generated tree.
const char* kTwentyRules =
    "*.tmp;*.swp;*~;*.bak;*.o;*.pyc;.DS_Store;Thumbs.db;node_modules/;__pycache__/;.git/;"
    "/build/;/dist/;target/;**/cache/**;logs/**;/tmp/;*.iso;*.vmdk;.cache/";

class FeaturesBench {
  public:
    FeaturesBench(const Options& options, WorkDir& work, const Caches& caches, Report& report)
        : m_o(options), m_work(work), m_caches(caches), m_report(report) {}

    void noChangePasses(const std::string& tree);
    void verifiedCopies(const std::string& tree);

  private:
    // A first backup of tree into a fresh folder; the session is left in bs.
    double firstCopy(const std::string& tree, bool verify, std::unique_ptr<BenchSession>& bs);
    double noChangePass(BenchSession& bs, const char* rules);
    std::vector<double> inTurn(const std::vector<std::function<double()>>& timed) const {
        return medianInTurn(
            m_o.repeat, [this] { m_caches.settle(); }, timed);
    }

    const Options& m_o;
    WorkDir& m_work;
    const Caches& m_caches;
    Report& m_report;
};

double FeaturesBench::firstCopy(const std::string& tree, bool verify,
                                std::unique_ptr<BenchSession>& bs) {
    const std::string name = verify ? "copy-verified" : "copy-plain";
    bs.reset();
    m_work.clearScratch(name);
    m_work.clearScratch(name + ".log");
    std::filesystem::create_directory(m_work.scratch(name));
    bs = std::make_unique<BenchSession>(2, m_work.scratch(name + ".log"));
    Session& s = bs->session;
    s.settings.Verify = verify;
    s.BackupSet.add("bench", tree + "/", m_work.scratch(name) + "/", "", false);
    m_caches.settle();
    const double took = firstBackup(s).copied;
    if (s.totals.CopiedCount == m_o.files && s.totals.ErrorCount == 0) return took;
    std::fprintf(stderr, "error: the first copy (Verify=%d) copied %d files, %d errors\n",
                 verify ? 1 : 0, s.totals.CopiedCount, s.totals.ErrorCount);
    return -1;
}

double FeaturesBench::noChangePass(BenchSession& bs, const char* rules) {
    Session& s = bs.session;
    s.totals.reset();
    s.settings.Exclude = rules;
    SetRun run(s.BackupSet);
    const auto start = Clock::now();
    ScanSource(s, 0, run[0]);
    Compare(s, RunOptions{}, 0, run[0]);
    s.log.Flush();
    const double took = secondsSince(start);
    const tslot1& entry = s.BackupSet[0];
    const int planned = run[0].copyList ? run[0].copyList->Count() : -1;
    const int listed = entry.sourceList ? entry.sourceList->Count() : -1;
    if (planned == 0 && listed == m_o.files) return took;
    std::fprintf(stderr, "error: the no-change pass listed %d files and planned %d copies\n",
                 listed, planned);
    return -1;
}

void FeaturesBench::verifiedCopies(const std::string& tree) {
    std::unique_ptr<BenchSession> plain, verified;
    const std::vector<double> t = inTurn({
        [&] { return firstCopy(tree, false, plain); },
        [&] { return firstCopy(tree, true, verified); },
    });
    Figure f("first copy of " + std::to_string(m_o.files) + " files, Verify=1", "Verify=0",
             kVerifyTarget);
    f.basis2 = t[0];
    f.level2 = t[1];
    m_report.add(f);
    m_work.clearScratch("copy-verified");
}

void FeaturesBench::noChangePasses(const std::string& tree) {
    std::unique_ptr<BenchSession> bs;
    if (firstCopy(tree, false, bs) < 0) return;
    const std::string mirror = m_work.scratch("rsync") + "/";
    runProgram({"rsync", "-a", tree + "/", mirror});
    const std::vector<double> t = inTurn({
        [&] {
            return timeProgram({"rsync", "-a", tree + "/", mirror});
        },
        [&] { return noChangePass(*bs, ""); },
        [&] { return noChangePass(*bs, kTwentyRules); },
    });
    Figure none("no-change pass, no rules", "rsync -a", kNoChangeTarget);
    none.basis2 = t[0];
    none.level2 = t[1];
    m_report.add(none);
    Figure twenty("no-change pass, 20 rules", "no rules", kRulesTarget);
    twenty.basis2 = t[1];
    twenty.level2 = t[2];
    m_report.add(twenty);
    Figure twentyRsync("no-change pass, 20 rules", "rsync -a", kNoChangeTarget);
    twentyRsync.basis2 = t[0];
    twentyRsync.level2 = t[2];
    m_report.add(twentyRsync);
    bs.reset();
    m_work.clearScratch("rsync");
    m_work.clearScratch("copy-plain");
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
    std::printf(
        "features_bench: %lld files (mixed, %.0f MB); %s\n", static_cast<long long>(o.files),
        static_cast<double>(treeBytes(TreeShape{o.files, false, o.seed})) / 1e6, caches.describe());
    const auto start = Clock::now();
    const std::string mixed = work.tree(TreeShape{o.files, false, o.seed});
    if (mixed.empty()) return 1;
    caches.warm(mixed);
    std::printf("  tree ready after %.1f s\n\n", secondsSince(start));

    Report report;
    FeaturesBench bench(o, work, caches, report);
    bench.noChangePasses(mixed);
    bench.verifiedCopies(mixed);
    const bool met = report.summary("features_bench summary (times; ratio = ours / reference)");
    std::printf("whole run %.1f s\n", secondsSince(start));
    return met ? 0 : 1;
}
