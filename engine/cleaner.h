#pragma once
#include "engine/session.h"

namespace dorvan {

// Deletes the planned files of every entry from its destination, keeping destList in step.
void DeleteAll(Session& session);

}  // namespace dorvan
