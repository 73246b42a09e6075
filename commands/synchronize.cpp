/*
 * Runs a synchronization on top of the shared preparation, then copies, deletes, prunes the kept
 * versions and reports the totals. SynchronizeCommand forces NewerFile for its whole length, so
 * the comparison and the copying work with the same value. SyncCompareCommand sends the same path
 * through with CompareOnly set, and carryOut then leaves out the copying, the deletions and the
 * pruning.
 */
#include "commands/synchronize.h"

#include <string>

#include "commands/command_scope.h"
#include "commands/preparation.h"
#include "engine/cleaner.h"
#include "engine/copy_run.h"
#include "engine/kept_versions.h"

namespace dorvan {

namespace {

constexpr int32_t kNewerCopyToSource = 3;

// Keeps NewerFile at "Copy to source" while it lives and puts the user's value back.
class NewerFileOverride {
  public:
    // The initialiser list saves the user's value before the body overwrites it. The settings
    // object must outlive this one, which holds a reference to it.
    explicit NewerFileOverride(Settings& settings)
        : m_settings(settings), m_kept(settings.NewerFile) {
        settings.NewerFile = kNewerCopyToSource;
    }
    // Also runs when a cancelled preparation returns early, so the forced value does not stay
    // behind in the settings.
    ~NewerFileOverride() { m_settings.NewerFile = m_kept; }
    NewerFileOverride(const NewerFileOverride&) = delete;
    NewerFileOverride& operator=(const NewerFileOverride&) = delete;

  private:
    Settings& m_settings;
    int32_t m_kept;
};

TotalsReport synchronizeTotals(const Session& session, int planned) {
    const Totals& t = session.totals;
    TotalsReport report;
    report.shown = {{"Copied", copiedText(t.CopiedCount, t.CopiedBytes, " ")},
                    {"Deleted", std::to_string(t.DeletedCount)},
                    {"Errors", std::to_string(t.ErrorCount)}};
    report.logTitle = "SyncTotal:";
    report.logged = {"Copied " + copiedText(t.CopiedCount, t.CopiedBytes, "  "),
                     "Errors " + std::to_string(t.ErrorCount)};
    report.toDelete = true;
    // With planned at 0 and ShowDifference on, the no-differences message has already been shown,
    // so a second one is held back. Batch mode shows none.
    report.showMessage = (planned != 0 || !session.settings.ShowDifference) && !session.BatchMode;
    addVersionsKept(session, report);
    return report;
}

void carryOut(Session& session) {
    session.Synchronizing = true;
    // The other destination takes backups only; a synchronization keeps the destination.
    if (!session.CompareOnly) CopyAll(session, false);
    // Switched off right after the copying, so DeleteAll and pruneVersions run without it.
    session.Synchronizing = false;
    if (session.CompareOnly) return;
    // Deletions wait until the copying is over, and pruning comes last.
    DeleteAll(session);
    pruneVersions(session);
}

}  // namespace

void SynchronizeCommand(Session& session) {
    const CommandScope scope(session);
    if (!scope.started()) return;
    // Created only once the scope has started, so a click while another command runs leaves
    // NewerFile alone. Being declared after scope, it is destroyed first, and the user's value is
    // back before the scope ends.
    const NewerFileOverride newerFile(session.settings);
    PrepareOptions options;
    options.synchronize = true;
    int planned = 0;
    if (!prepareCommand(session, options, planned)) return;
    // The result is not needed: an empty plan still goes through carryOut and the totals, and
    // synchronizeTotals works out for itself whether to show a message.
    reportNoDifferences(session, planned);
    carryOut(session);
    reportTotals(session, synchronizeTotals(session, planned));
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
