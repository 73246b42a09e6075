/*
 * Tells, one file at a time, which side left the state both last agreed on, and keeps that state
 * in the listing while they disagree. twoWayOf judges by facts alone; touchedOnly then asks the
 * fingerprints about the bytes where the facts give a conflict. Conflicts found while planning and
 * at the target both pass through addConflict. Agreed records are read from run.agreedList and
 * written back to entry.destList.
 */
#include "engine/agreed_state.h"

#include <cerrno>
#include <memory>
#include <string>

#include "engine/confinement.h"
#include "platform/confined_dir.h"
#include "platform/error_text.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

std::string conflictLine(const tslot1& entry, std::string_view name, std::string_view what) {
    return "conflict: " + printable(platform::joinNative(entry.sourceRoot(), name)) + " and " +
           printable(platform::joinNative(entry.destinationRoot(), name)) + ": " +
           std::string(what) + "; both are left as they are";
}

// The plan receives the address of rec, so rec must outlive conflictList's use of it. The key must
// be one that the given collator made.
void addConflict(RunState& s, const tslot1& entry, EntryRun& run, std::string_view name,
                 std::string_view key, const platform::NameCollator& collator, tfileinfo& rec,
                 std::string_view what, bool shown) {
    if (!run.conflictList) run.conflictList = std::make_unique<Plan>(collator);
    rec.action = acConflict;
    run.conflictList->addWithKeyOf(name, key, collator, &rec, EqualNames::KeepTwins);
    ++s.totals.ConflictCount;
    const std::string line = conflictLine(entry, name, what);
    s.WriteLog(line, 1);
    if (shown) s.feedback.showMessage(line);
}

}  // namespace

// Folder times are ignored, and a folder never equals a file. For files one differing field is
// enough: equal time and size with another attr gives false.
bool sameFacts(const tfileinfo& a, const tfileinfo& b) {
    if (a.isFolder() || b.isFolder()) return a.isFolder() && b.isFolder();
    return a.time == b.time && a.size == b.size && a.attr == b.attr;
}

// Without an agreed record Compare falls back on decide, which does weigh the two sides' times
// against each other.
const tfileinfo* agreedRecordOf(const EntryRun& run, std::string_view name) {
    if (!run.agreedList) return nullptr;
    const int at = run.agreedList->IndexOf(name);
    return at < 0 ? nullptr : run.agreedList->Record(at);
}

// A missing side counts as changed. With an agreed size of 100, a source of 120 and an untouched
// destination give SourceChanged; an untouched source and no destination give DestinationChanged.
TwoWay twoWayOf(const tfileinfo* source, const tfileinfo* dest, const tfileinfo& agreed) {
    const bool sourceChanged = !source || !sameFacts(*source, agreed);
    const bool destChanged = !dest || !sameFacts(*dest, agreed);
    if (!sourceChanged && !destChanged) return TwoWay::Agree;
    if (!destChanged) return TwoWay::SourceChanged;
    if (!sourceChanged) return TwoWay::DestinationChanged;
    // Both changed the same way (both deleted, the same edit, a change of time zone that
    // shifted both alike): they agree again.
    if (!source && !dest) return TwoWay::Agree;
    if (source && dest && sameFacts(*source, *dest)) return TwoWay::Agree;
    // Two different edits end here, and so does an edit on one side with a deletion on the other.
    return TwoWay::Conflict;
}

// The agreed record is not put back here: Compare and BCompare collect the names and do it after
// their loops, which walk destList by position.
void planConflict(RunState& s, const tslot1& entry, EntryRun& run, const Listing& from, int k,
                  std::string_view what, bool shown) {
    addConflict(s, entry, run, from.Name(k), from.Key(k), from.collator(), *from.Record(k), what,
                shown);
}

void conflictAtTarget(RunState& s, tslot1& entry, EntryRun& run, std::string_view name,
                      tfileinfo& rec, std::string_view what) {
    const platform::NameCollator& collator =
        entry.destList ? entry.destList->collator() : platform::NameCollator::userLocale();
    addConflict(s, entry, run, name, collator.sortKey(name), collator, rec, what,
                s.settings.ShowErrors);
    // Comes last, since it replaces or removes the listing's record of the name, which
    // conflictList must have taken before.
    keepAgreedRecord(entry, run, name);
}

void keepAgreedRecord(tslot1& entry, const EntryRun& run, std::string_view name) {
    if (!entry.destList) return;
    const tfileinfo* agreed = agreedRecordOf(run, name);
    if (agreed) {
        auto copy = std::make_unique<tfileinfo>(*agreed);
        copy->action = 0;
        entry.destList->AddObject(name, std::move(copy));
        return;
    }
    const int at = entry.destList->IndexOf(name);
    if (at >= 0) entry.destList->Delete(at);
}

// The destination is asked first, so when both sides still hold the agreed bytes the source counts
// as changed. A size other than the agreed one rules out equal bytes without asking the
// fingerprints: with 500 agreed, a matching destination of 500 and a source of 620 give
// SourceChanged.
TwoWay touchedOnly(const tslot1& entry, EntryRun& run, std::string_view name,
                   const tfileinfo& source, const tfileinfo& dest, const tfileinfo& agreed) {
    if (!run.fingerprints || agreed.isFolder() || source.isFolder() || dest.isFolder())
        return TwoWay::Conflict;
    int error = 0;
    // Both copies held the agreed bytes; the fingerprints are the destination's.
    if (dest.size == agreed.size) {
        const platform::ConfinedDir* root = run.roots.open(entry.destinationRoot(), error);
        if (root && run.fingerprints->holdsWhatItHeld(*root, name, agreed))
            return TwoWay::SourceChanged;
    }
    if (source.size == agreed.size) {
        const platform::ConfinedDir* root = run.roots.open(entry.sourceRoot(), error);
        if (root && run.fingerprints->holdsWhatItHeld(*root, name, agreed))
            return TwoWay::DestinationChanged;
    }
    return TwoWay::Conflict;
}

void fingerprintCopies(RunState& s, const tslot1& entry, EntryRun& run) {
    if (!run.fingerprints || !run.copyList || run.copyList->empty() || run.skipApply) return;
    int error = 0;
    const platform::ConfinedDir* root = run.roots.open(entry.destinationRoot(), error);
    if (!root) return;
    const Plan& plan = *run.copyList;
    for (int k = 0; k < plan.Count(); ++k)
        if (!plan.Record(k)->isFolder() && !plan.Record(k)->isLink())
            run.fingerprints->note(*root, plan.Name(k));
    // A failed save is only logged, not passed to ReportFailure as a failed deletion is.
    if (const int rc = run.fingerprints->save())
        s.WriteLog(
            "cannot write " + run.fingerprints->path() + ": " + platform::systemErrorText(rc), 3);
}

bool targetAsPlanned(const platform::ConfinedDir& root, std::string_view name,
                     const tfileinfo* expected) {
    platform::FileFacts facts;
    platform::EntryKind kind = platform::EntryKind::Other;
    platform::OtherKind other = platform::OtherKind::None;
    const int rc = root.statEntry(belowRoot(name), facts, kind, other);
    // Gone since: nothing is there to overwrite or to lose.
    if (rc == ENOENT || rc == ENOTDIR) return true;
    if (rc != 0) return true;
    // Something stands where the plan saw nothing, and overwriting would lose it. The lines below
    // rely on expected not being null.
    if (!expected) return false;
    if (expected->isFolder()) return kind == platform::EntryKind::Directory;
    if (kind == platform::EntryKind::Directory) return false;
    // Attributes are left out, unlike in sameFacts: a mode change alone still counts as planned,
    // while a size gone from 100 to 140 does not.
    return facts.time == expected->time && facts.size == expected->size;
}

}  // namespace dorvan
