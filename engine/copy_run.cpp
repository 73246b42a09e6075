#include "engine/copy_run.h"

#include "engine/agreed_state.h"
#include "engine/copier.h"
#include "engine/facts_watch.h"
#include "engine/listing_zone.h"
#include "engine/privileges.h"
#include "platform/confined_dir.h"
#include "platform/error_text.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

// The file a synchronisation's plan took to be at the target of item k: its spelling there
// and its facts (none: no file there); the source's for a copy back, the destination's for
// a copy to it.
struct PlannedTarget {
    std::string name;
    const tfileinfo* facts = nullptr;
};

PlannedTarget plannedTarget(const tslot1& entry, const Plan& plan, int k) {
    const Listing* side =
        copiesTowardSource(plan.Record(k)->action) ? entry.sourceList.get() : entry.destList.get();
    const int at = side ? side->IndexOf(plan.Name(k)) : -1;
    if (at < 0) return {std::string(plan.Name(k)), nullptr};
    return {std::string(side->Name(at)), side->Record(at)};
}

// A synchronisation looked at both sides before the review: a target written since (an
// edit while the differences window was open) is not overwritten, but named as a conflict.
void dropChangedTargets(RunState& s, tslot1& entry, EntryRun& run, Plan& plan) {
    int error = 0;
    const platform::ConfinedDir* source = run.roots.open(entry.sourceRoot(), error);
    const platform::ConfinedDir* dest = run.roots.open(entry.destinationRoot(), error);
    for (int k = plan.Count() - 1; k >= 0; --k) {
        tfileinfo& rec = *plan.Record(k);
        const bool back = copiesTowardSource(rec.action);
        const platform::ConfinedDir* target = back ? source : dest;
        if (!target || rec.isFolder()) continue;
        const PlannedTarget planned = plannedTarget(entry, plan, k);
        if (targetAsPlanned(*target, planned.name, planned.facts)) continue;
        const std::string name(plan.Name(k));
        plan.Delete(k);
        conflictAtTarget(
            s, entry, run, name, rec,
            back ? "the destination changed, and the source changed since it was listed"
                 : "the source changed, and the destination changed since it was listed");
    }
}

// Drops the items marked "don't touch" (their records stay with their listing) and, in a
// synchronisation, those whose target changed since it was listed, and counts what is left.
void pruneAndCount(RunState& s, SetRun& run) {
    for (int i = 0; i < s.BackupSet.Count(); ++i) {
        EntryRun& entryRun = run[i];
        if (entryRun.skipApply || !entryRun.copyList) continue;
        Plan& plan = *entryRun.copyList;
        for (int k = plan.Count() - 1; k >= 0; --k) {
            if (plan.Record(k)->action != acDontTouch) continue;
            s.WriteLog("remove from copy list " + platform::toNativeName(plan.Name(k)), 3);
            plan.Delete(k);
            entryRun.itemsLeftAlone = true;
        }
        if (entryRun.twoWay) dropChangedTargets(s, s.BackupSet[i], entryRun, plan);
        s.CopyTotal += plan.Count();
        for (int k = 0; k < plan.Count(); ++k) s.CopyBytesTotal += plan.Record(k)->displaySize();
    }
}

// The folders a copy run may write to for entry: the destination it copies to and,
// synchronizing, its source, which gets the copies back.
void noteChangedFolders(RunState& s, const RunOptions& options, tslot1& entry, const EntryRun& run,
                        const std::string& destination) {
    if (!run.copyList || run.copyList->empty()) return;
    listingChangedInThisZone(entry);
    s.folderChanged(destination);
    if (options.Synchronizing)
        s.folderChanged(entry.single ? platform::directoryPart(entry.source) : entry.source);
}

void copyEntry(RunState& s, const RunOptions& options, int i, EntryRun& run, ProgressWindow& label,
               bool toOtherDest) {
    tslot1& entry = s.BackupSet[i];
    const bool other = toOtherDest && entry.hasOtherDestination() && !options.Synchronizing;
    noteChangedFolders(s, options, entry, run, other ? entry.adestination : entry.destination);
    const int32_t errors = s.totals.ErrorCount, failures = s.OtherFailures;
    CopyOne(s, i, run, label, other ? CopyTarget::OtherDestination : CopyTarget::Destination);
    // Every change of facts before the scan has reached the destination: the next run need
    // look only at those made since (engine/facts_watch.h). The other destination keeps no
    // such state.
    const bool complete = !other && s.totals.ErrorCount == errors && s.OtherFailures == failures &&
                          !run.itemsLeftAlone && !run.sourceScanIncomplete && run.factsSince >= 0 &&
                          s.DiskFullCount != -1 && !s.feedback.stopRequested();
    if (!complete) return;
    if (const int rc = noteFactsCarried(s.LogDir, entry, run.factsSince, factsClockNow()))
        s.WriteLog("cannot write the state file in " + s.LogDir + " (" +
                       platform::systemErrorText(rc) + ")",
                   3);
}

}  // namespace

void CopyAll(RunState& session, const RunOptions& options, SetRun& run, bool toOtherDest) {
    auto progress = session.feedback.openProgress("Copy...", "Copying...");
    session.feedback.processMessages();
    if (session.settings.NTCopy) enablePrivilegesOrReport(session);
    session.CopyTotal = 0;
    session.CopyBytesTotal = 0;
    session.DiskFullCount = 0;
    pruneAndCount(session, run);
    const int count = session.BackupSet.Count();
    for (int i = 0; i < count; ++i) {
        if (!run[i].skipApply) copyEntry(session, options, i, run[i], *progress, toOtherDest);
        if (session.DiskFullCount == -1 || session.feedback.stopRequested()) break;
    }
}

}  // namespace dorvan
