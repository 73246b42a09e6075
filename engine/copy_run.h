#pragma once
#include "engine/entry_run.h"
#include "engine/run_options.h"
#include "engine/run_state.h"

namespace dorvan {

// Carries out the planned copies of the whole set (each entry's copyList in run, skipping
// entries with skipApply), to each entry's adestination (where it has one) when toOtherDest
// and not synchronizing.
// The listings it records the copies in are the set's: the caller marks the set changed.
void CopyAll(RunState& session, const RunOptions& options, SetRun& run, bool toOtherDest);

}  // namespace dorvan
