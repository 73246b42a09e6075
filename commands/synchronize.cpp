#include "commands/synchronize.h"

#include <string>
#include <utility>

#include "commands/command_scope.h"
#include "commands/preparation.h"
#include "engine/agreed_state.h"
#include "engine/cleaner.h"
#include "engine/copy_run.h"
#include "engine/kept_versions.h"

namespace dorvan {

namespace {

constexpr int32_t kNewerCopyToSource = 3;

TotalsReport synchronizeTotals(const Session& session, const RunOptions& options, int planned) {
    const Totals& t = session.totals;
    TotalsReport report;
    report.shown = {{"Copied", copiedText(t.CopiedCount, t.CopiedBytes, " ")},
                    {"Deleted", std::to_string(t.DeletedCount)},
                    {"Errors", std::to_string(t.ErrorCount)}};
    report.logTitle = "SyncTotal:";
    report.logged = {"Copied " + copiedText(t.CopiedCount, t.CopiedBytes, "  "),
                     "Errors " + std::to_string(t.ErrorCount)};
    report.toDelete = true;
    if (t.ConflictCount > 0) {
        // Said only when there are some: the totals of a run without are as they were.
        const std::string conflicts = std::to_string(t.ConflictCount);
        report.shown.emplace_back("Conflicts", conflicts);
        report.logged.push_back("Conflicts " + conflicts);
    }
    report.showMessage = (planned != 0 || !session.settings.ShowDifference) && !options.BatchMode;
    report.command = options.CompareOnly ? "Compare" : "Synchronize";
    report.copies = !options.CompareOnly;
    addVersionsKept(session, report);
    return report;
}

// What the listing of each entry of a synchronisation stands for once it ends. Where
// nothing was carried out (Compare, a cancelled window, a stop) the agreed state is what it
// was; otherwise the listing is the agreed state now, unless the source could not be read
// whole and there was none before: then what the source held is not known.
void settleAgreedStates(Session& session, const RunOptions& options, SetRun& run) {
    for (int i = 0; i < session.BackupSet.Count(); ++i) {
        tslot1& entry = session.BackupSet[i];
        EntryRun& record = run[i];
        if (!record.twoWay) continue;
        if (options.CompareOnly || record.skipApply) {
            // Swapped, not dropped: the plans still point at the fresh listing's records.
            if (record.agreedList) {
                std::swap(entry.destList, record.agreedList);
                entry.destListed = true;
            }
            continue;
        }
        entry.listingAgreed =
            record.agreedList || (!record.sourceScanIncomplete && !record.sourceEmpty);
    }
}

void carryOut(Session& session, const RunOptions& options, SetRun& run) {
    if (options.CompareOnly) return;
    // The other destination takes backups only; a synchronization keeps the destination.
    CopyAll(session, options, run, false);
    for (int i = 0; i < session.BackupSet.Count(); ++i)
        fingerprintCopies(session, session.BackupSet[i], run[i]);
    // The copies and deletions are recorded in the listings, even when there were none.
    session.Modified = true;
    DeleteAll(session, run);
    pruneVersions(session, run);
}

void runSynchronize(Session& session, bool compareOnly) {
    RunOptions options = userOptions(session);
    options.CompareOnly = compareOnly;
    options.Synchronizing = true;
    // A destination copy newer than its source goes back to the source without a question,
    // whatever the user's NewerFile says for a Backup.
    options.NewerFile = kNewerCopyToSource;
    const CommandScope scope(session, options);
    if (!scope.started()) return;
    int planned = 0;
    if (!prepareCommand(session, options, scope.run(), PrepareOptions{}, planned)) return;
    reportNoDifferences(session, planned);
    carryOut(session, options, scope.run());
    settleAgreedStates(session, options, scope.run());
    reportTotals(session, synchronizeTotals(session, options, planned));
}

}  // namespace

void SynchronizeCommand(Session& session) {
    runSynchronize(session, false);
}

void SyncCompareCommand(Session& session) {
    runSynchronize(session, true);
}

}  // namespace dorvan
