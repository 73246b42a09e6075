#pragma once
#include "engine/run_state.h"

namespace dorvan {

// Carries out the planned copies of the whole set (skipping entries with skipApply), to
// each entry's adestination (where it has one) when toOtherDest and Synchronizing is off.
void CopyAll(RunState& session, bool toOtherDest);

}  // namespace dorvan
