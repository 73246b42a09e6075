#pragma once
// The privileges that copying access rights needs, asked for at start and before each copy run.

#include "engine/run_state.h"

namespace dorvan {

// Enables them; a failure is shown when ShowErrors is on and logged at level 1, and the
// caller goes on.
void enablePrivilegesOrReport(RunState& session);

}  // namespace dorvan
