#pragma once
#include "engine/run_state.h"

namespace dorvan {

// Deletes the planned files of every entry from its destination, keeping destList in step.
void DeleteAll(RunState& session);

}  // namespace dorvan
