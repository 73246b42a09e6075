#include "engine/copy_run.h"

#include "engine/copier.h"
#include "engine/privileges.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

// Drops the items marked "don't touch" (their records stay with their listing) and counts
// what is left.
void pruneAndCount(RunState& s, SetRun& run) {
    for (int i = 0; i < s.BackupSet.Count(); ++i) {
        const EntryRun& entryRun = run[i];
        if (entryRun.skipApply || !entryRun.copyList) continue;
        Plan& plan = *entryRun.copyList;
        for (int k = plan.Count() - 1; k >= 0; --k) {
            if (plan.Record(k)->action != acDontTouch) continue;
            s.WriteLog("remove from copy list " + platform::toNativeName(plan.Name(k)), 3);
            plan.Delete(k);
        }
        s.CopyTotal += plan.Count();
        for (int k = 0; k < plan.Count(); ++k) s.CopyBytesTotal += plan.Record(k)->displaySize();
    }
}

// The folders a copy run may write to for entry: its destination and, synchronizing, its
// source, which gets the copies back.
void noteChangedFolders(RunState& s, const RunOptions& options, const tslot1& entry,
                        const EntryRun& run) {
    if (!run.copyList || run.copyList->empty()) return;
    s.folderChanged(entry.destination);
    if (options.Synchronizing)
        s.folderChanged(entry.single ? platform::directoryPart(entry.source) : entry.source);
}

void copyEntry(RunState& s, const RunOptions& options, int i, EntryRun& run, ProgressWindow& label,
               bool toOtherDest) {
    tslot1& entry = s.BackupSet[i];
    if (toOtherDest && entry.hasOtherDestination() && !options.Synchronizing) {
        std::string kept = std::move(entry.destination);
        entry.destination = entry.adestination;
        noteChangedFolders(s, options, entry, run);
        CopyOne(s, i, run, label);
        entry.destination = std::move(kept);
        return;
    }
    noteChangedFolders(s, options, entry, run);
    CopyOne(s, i, run, label);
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
