#include "commands/synchronize.h"

#include <string>

#include "commands/preparation.h"
#include "engine/cleaner.h"
#include "engine/copy_run.h"
#include "support/number_text.h"

namespace dorvan {

namespace {

constexpr int32_t kNewerCopyToSource = 3;

// Keeps NewerFile at "Copy to source" while it lives and puts the user's value back.
class NewerFileOverride {
  public:
    explicit NewerFileOverride(Settings& settings)
        : m_settings(settings), m_kept(settings.NewerFile) {
        settings.NewerFile = kNewerCopyToSource;
    }
    ~NewerFileOverride() { m_settings.NewerFile = m_kept; }
    NewerFileOverride(const NewerFileOverride&) = delete;
    NewerFileOverride& operator=(const NewerFileOverride&) = delete;

  private:
    Settings& m_settings;
    int32_t m_kept;
};

std::string totalsMessage(const Totals& t) {
    return "Total:\r   Copied:" + std::to_string(t.CopiedCount) + " bytes " +
           formatBytes(t.CopiedBytes) + "\r   Deleted:" + std::to_string(t.DeletedCount) +
           "\r   Errors:" + std::to_string(t.ErrorCount) +
           "\r\rFound:\r   new files:" + std::to_string(t.NewCount) +
           "\r   updated files:" + std::to_string(t.UpdatedCount) +
           "\r   to delete files:" + std::to_string(t.DeleteCount);
}

void reportTotals(Session& session, int planned) {
    const Totals& t = session.totals;
    if ((planned != 0 || !session.settings.ShowDifference) && !session.BatchMode) {
        session.port.showMessage(totalsMessage(t));
    }
    session.WriteLog("SyncTotal: Copied " + std::to_string(t.CopiedCount) + "  bytes " +
                         formatBytes(t.CopiedBytes) + "   Errors " + std::to_string(t.ErrorCount),
                     2);
    session.WriteLog("        found new files " + std::to_string(t.NewCount) + "   update files " +
                         std::to_string(t.UpdatedCount) + "   to delete files " +
                         std::to_string(t.DeleteCount),
                     2);
}

void carryOut(Session& session) {
    session.Synchronizing = true;
    if (!session.CompareOnly) CopyAll(session);
    session.Synchronizing = false;
    if (!session.CompareOnly) DeleteAll(session);
}

void discardAll(tnsbackup& set) {
    for (int i = 0; i < set.Count(); ++i) set[i].discardPlans();
}

// Steps up to the totals, under the NewerFile override; gives false when the command did
// not start (the busy marker is then not touched).
bool synchronize(Session& session) {
    const NewerFileOverride newerFile(session.settings);
    PrepareOptions options;
    options.synchronize = true;
    int planned = 0;
    const Prepared prepared = prepareCommand(session, options, planned);
    if (prepared == Prepared::NotStarted) return false;
    if (prepared == Prepared::Ready) {
        if (planned == 0 && session.settings.ShowDifference) {
            session.port.showMessage("no differences");
        }
        carryOut(session);
    }
    discardAll(session.BackupSet);
    if (prepared == Prepared::Ready) reportTotals(session, planned);
    return true;
}

}  // namespace

void SynchronizeCommand(Session& session) {
    if (synchronize(session)) session.port.setBusyText(kReady);
}

void SyncCompareCommand(Session& session) {
    // Put back, not cleared: a Compare clicked while another one runs must leave that one
    // comparing.
    const bool kept = session.CompareOnly;
    session.CompareOnly = true;
    SynchronizeCommand(session);
    session.CompareOnly = kept;
}

}  // namespace dorvan
