#pragma once
// The file copier: carries out one entry's copyList.

#include "engine/entry_run.h"
#include "engine/run_state.h"

namespace dorvan {

// Copies every item of entry i's copyList (run.copyList) in its direction, below the roots
// the command opened (run.roots), records each copied file in destList, counts and logs;
// label is the copy run's progress window.
void CopyOne(RunState& session, int i, EntryRun& run, ProgressWindow& label);

}  // namespace dorvan
