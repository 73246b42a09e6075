#pragma once
// The file copier: carries out one entry's copyList.

#include "engine/entry_run.h"
#include "engine/run_state.h"

namespace dorvan {

// Where a copy toward the destination goes: the entry's destination, or its other
// destination (whose files destList does not describe).
enum class CopyTarget { Destination, OtherDestination };

// Copies every item of entry i's copyList (run.copyList) in its direction, below the roots
// the command opened (run.roots), to target, records each copied file in destList, counts
// and logs; label is the copy run's progress window.
void CopyOne(RunState& session, int i, EntryRun& run, ProgressWindow& label, CopyTarget target);

}  // namespace dorvan
