#pragma once
// The two comparisons that plan an entry's copies and deletions.

#include "engine/entry_run.h"
#include "engine/run_options.h"
#include "engine/run_state.h"

namespace dorvan {

// Source to destination: entry i's copyList (in its run record), action codes, NewCount and
// UpdatedCount. A destination file newer than its source is dealt with as options.NewerFile
// says.
void Compare(RunState& session, const RunOptions& options, int i, EntryRun& run);
// Destination only: copies back and deletions (run.deleteList) by ExistFile, NewCount and
// DeleteCount.
void BCompare(RunState& session, const RunOptions& options, int i, EntryRun& run);

}  // namespace dorvan
