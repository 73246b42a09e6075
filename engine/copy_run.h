#pragma once
#include "engine/run_options.h"
#include "engine/run_state.h"

namespace dorvan {

// Carries out the planned copies of the whole set (skipping entries with skipApply), to
// each entry's adestination (where it has one) when toOtherDest and not synchronizing.
void CopyAll(RunState& session, const RunOptions& options, bool toOtherDest);

}  // namespace dorvan
