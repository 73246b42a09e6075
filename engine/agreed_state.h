#pragma once
// The stored listing as the last agreed state of an entry's two sides. After a complete
// Synchronize both copies of a file agree with its record in the listing; the next run tells
// which side changed since by comparing each side with that record, never the two sides'
// times with each other, so a change goes across whatever its time says (an older time from
// a restore, the hour the clocks go back). A file changed on both sides, or changed on one
// and deleted on the other, is a conflict: both are left as they are, the plan lists it, and
// the run names both paths and counts it.
//
// The listing keeps, for a file in conflict, its record from before the conflict, so that
// the next run finds it in conflict again instead of taking one side's edit for the
// agreed state; the same holds for a copy back that has not been made yet.

#include <string_view>

#include "engine/entry_run.h"
#include "engine/run_state.h"

namespace dorvan {

// The same file, as far as a listing can tell: two folders, or two records of the same
// kind with the same time, size and attributes.
bool sameFacts(const tfileinfo& a, const tfileinfo& b);

// The agreed record of a name, or nullptr when the run has no agreed state or it does not
// hold the name.
const tfileinfo* agreedRecordOf(const EntryRun& run, std::string_view name);

// What happened to a file since the sides last agreed on it, from each side's record
// (nullptr: not there).
enum class TwoWay { Agree, SourceChanged, DestinationChanged, Conflict };
TwoWay twoWayOf(const tfileinfo* source, const tfileinfo* dest, const tfileinfo& agreed);

// Plans item k of `from` (the source's listing or the destination's) as a conflict: its
// record gets acConflict and goes into the run's conflictList, ConflictCount counts it, and
// a level-1 line names both paths and what happened to each; shown, a message too (a batch
// run's standard error: the window lists the conflicts in the differences window instead
// of a box for each).
void planConflict(RunState& s, const tslot1& entry, EntryRun& run, const Listing& from, int k,
                  std::string_view what, bool shown);
// The same for a planned item found changed at its target just before it was to be
// overwritten or deleted, with a message when ShowErrors is on.
void conflictAtTarget(RunState& s, tslot1& entry, EntryRun& run, std::string_view name,
                      tfileinfo& rec, std::string_view what);

// Puts the name's agreed record back into destList (a fresh copy), or takes the name out
// when there is none: the next run then knows nothing agreed of it, rather than take one
// side's facts for what both held.
void keepAgreedRecord(tslot1& entry, const EntryRun& run, std::string_view name);

// A conflict in which one side only has a new time: the bytes it holds are those it held
// when both sides last agreed (as the fingerprints tell), so only the other side changed.
// Gives the verdict for the file: Conflict when neither is known to be unchanged.
TwoWay touchedOnly(const tslot1& entry, EntryRun& run, std::string_view name,
                   const tfileinfo& source, const tfileinfo& dest, const tfileinfo& agreed);

// Notes in the run's fingerprints what the files it copied hold now on the destination, and
// saves them.
void fingerprintCopies(RunState& s, const tslot1& entry, EntryRun& run);

// Whether the file at a target still has the facts the plan took it to have (expected
// nullptr: no file there). A target gone since, or one that cannot be asked, counts as
// unchanged: nothing is lost there, and the copy or deletion meets the disk and reports what
// it finds.
bool targetAsPlanned(const platform::ConfinedDir& root, std::string_view name,
                     const tfileinfo* expected);

}  // namespace dorvan
