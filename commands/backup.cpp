#include "commands/backup.h"

#include <string>

#include "commands/preparation.h"
#include "engine/copy_run.h"
#include "support/number_text.h"

namespace dorvan {

namespace {

std::string totalsMessage(const Totals& t) {
    return "Total:\r   Copied:" + std::to_string(t.CopiedCount) + "  bytes " +
           formatBytes(t.CopiedBytes) + "\r   Errors:" + std::to_string(t.ErrorCount) +
           "\r\rFound:\r   new files:" + std::to_string(t.NewCount) +
           "\r   updated files:" + std::to_string(t.UpdatedCount);
}

void reportTotals(Session& session, int planned) {
    const Totals& t = session.totals;
    if ((planned != 0 || !session.settings.ShowDifference) && !session.BatchMode) {
        session.port.showMessage(totalsMessage(t));
    }
    session.WriteLog("Total: Copied " + std::to_string(t.CopiedCount) + " bytes " +
                         formatBytes(t.CopiedBytes) + "   Errors " + std::to_string(t.ErrorCount),
                     2);
    session.WriteLog("        found new files " + std::to_string(t.NewCount) + "   update files " +
                         std::to_string(t.UpdatedCount),
                     2);
}

void discardAll(tnsbackup& set) {
    for (int i = 0; i < set.Count(); ++i) set[i].discardPlans();
}

}  // namespace

void BackupCommand(Session& session) {
    int planned = 0;
    const Prepared prepared = prepareCommand(session, PrepareOptions{}, planned);
    if (prepared == Prepared::NotStarted) return;
    if (prepared == Prepared::Ready) {
        if (planned == 0 && session.settings.ShowDifference) {
            session.port.showMessage("no differences");
        }
        if (!session.CompareOnly) CopyAll(session);
    }
    discardAll(session.BackupSet);
    if (prepared == Prepared::Ready) reportTotals(session, planned);
    session.port.setBusyText(kReady);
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
