#include "commands/backup.h"

#include <string>

#include "commands/command_scope.h"
#include "commands/preparation.h"
#include "engine/copy_run.h"
#include "engine/kept_versions.h"

namespace dorvan {

namespace {

// Shown unless the review found nothing to do (its own message said so) or in batch mode.
TotalsReport backupTotals(const Session& session, int planned) {
    const Totals& t = session.totals;
    TotalsReport report;
    report.shown = {{"Copied", copiedText(t.CopiedCount, t.CopiedBytes, "  ")},
                    {"Errors", std::to_string(t.ErrorCount)}};
    report.logged = {"Copied " + copiedText(t.CopiedCount, t.CopiedBytes, " "),
                     "Errors " + std::to_string(t.ErrorCount)};
    report.showMessage = (planned != 0 || !session.settings.ShowDifference) && !session.BatchMode;
    addVersionsKept(session, report);
    return report;
}

}  // namespace

void BackupCommand(Session& session) {
    const CommandScope scope(session);
    if (!scope.started()) return;
    int planned = 0;
    if (!prepareCommand(session, PrepareOptions{}, planned)) return;
    reportNoDifferences(session, planned);
    if (!session.CompareOnly) {
        CopyAll(session, session.view.otherDestChecked());
        pruneVersions(session);
    }
    reportTotals(session, backupTotals(session, planned));
}

void CompareCommand(Session& session) {
    // A Compare clicked while another one runs does nothing, and must leave the running
    // one comparing: the flag is put back as it was, not cleared.
    const bool kept = session.CompareOnly;
    session.CompareOnly = true;
    BackupCommand(session);
    session.CompareOnly = kept;
}

}  // namespace dorvan
