#pragma once
#include "engine/entry_run.h"
#include "engine/run_state.h"

namespace dorvan {

// Deletes the planned files of every entry (its run record's deleteList) from its
// destination, keeping destList in step (the caller marks the set changed).
void DeleteAll(RunState& session, SetRun& run);

}  // namespace dorvan
