#pragma once
// The limit on how much of a backup one Synchronize may delete: a plan that would delete
// most of a destination is far more likely a source that lost its files (a wrong folder, a
// disk that is half there) than the user's wish, and deleted backups do not come back.

#include "engine/entry_run.h"
#include "engine/run_options.h"
#include "engine/run_state.h"

namespace dorvan {

// The smallest deletion the limit looks at: a few files are deleted without a question.
inline constexpr int kDeletionsAlwaysAllowed = 10;

// Whether deleting planned of the listed files of a destination goes past the MaxDelete
// share (a percentage; 100 never does) and past kDeletionsAlwaysAllowed.
bool deletionPastLimit(int planned, int listed, int32_t maxDelete);

// Checks entry's deletion plan (run.deleteList, made by BCompare) against the limit. Past it, the
// window asks, with the numbers in the question: Yes keeps the deletions, No drops them all. In
// batch mode nothing is asked: the deletions are dropped, and that is reported at level 1
// (and shown when ShowErrors is on) and counted as a failure of the run. A comparison only
// (RunOptions::CompareOnly) deletes nothing and is not checked.
void limitDeletions(RunState& session, const RunOptions& options, const tslot1& entry,
                    EntryRun& run);

}  // namespace dorvan
