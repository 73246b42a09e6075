/*
 * Runs Backup and Compare through one routine, runBackup, whose flag decides whether anything is
 * copied. Both prepare the plans inside a CommandScope, which discards them on return, and both
 * end in a report of the session's totals; the copying and pruning of versions lie between.
 */
#include "commands/backup.h"

#include <string>

#include "commands/command_scope.h"
#include "commands/preparation.h"
#include "engine/copy_run.h"
#include "engine/kept_versions.h"

namespace dorvan {

namespace {

// Shown unless the review found nothing to do (its own message said so) or in batch mode.
TotalsReport backupTotals(const Session& session, const RunOptions& options, int planned) {
    const Totals& t = session.totals;
    TotalsReport report;
    report.shown = {{"Copied", copiedText(t.CopiedCount, t.CopiedBytes, "  ")},
                    {"Errors", std::to_string(t.ErrorCount)}};
    report.logged = {"Copied " + copiedText(t.CopiedCount, t.CopiedBytes, " "),
                     "Errors " + std::to_string(t.ErrorCount)};
    report.showMessage = (planned != 0 || !session.settings.ShowDifference) && !options.BatchMode;
    // A command name makes reportTotals use showTotals with a run summary; copies set to false
    // keeps its marked count at 0.
    report.command = options.CompareOnly ? "Compare" : "BackUp";
    report.copies = !options.CompareOnly;
    addVersionsKept(session, report);
    return report;
}

void runBackup(Session& session, bool compareOnly) {
    RunOptions options = userOptions(session);
    options.CompareOnly = compareOnly;
    const CommandScope scope(session, options);
    if (!scope.started()) return;
    int planned = 0;
    if (!prepareCommand(session, options, scope.run(), PrepareOptions{}, planned)) return;
    // The result is ignored, unlike in Archive: with nothing planned, a Backup still passes
    // through CopyAll, sets Modified and logs its totals.
    reportNoDifferences(session, planned);
    if (!options.CompareOnly) {
        CopyAll(session, options, scope.run(), session.view.otherDestChecked());
        // The copies are recorded in the destination listings, even when there were none.
        session.Modified = true;
        pruneVersions(session, scope.run());
    }
    reportTotals(session, backupTotals(session, options, planned));
}

}  // namespace

void BackupCommand(Session& session) {
    runBackup(session, false);
}

void CompareCommand(Session& session) {
    runBackup(session, true);
}

}  // namespace dorvan
