#pragma once
#include "engine/session.h"

namespace dorvan {

// Carries out the planned copies of the whole set (skipping entries with skipApply),
// to adestination when the main window asks for it and Synchronizing is off.
void CopyAll(Session& session);

}  // namespace dorvan
