#pragma once
// The zone of an entry's destination listing. Its times are DOS local times, made in the
// zone of the run that listed or copied the files; a run in another zone first brings them
// into its own, so that a change of zone alone (a laptop that travelled, a server set to
// UTC) changes no file's time and copies nothing.

#include "engine/run_state.h"

namespace dorvan {

// Brings entry's destList from the zone it was made in into this process's zone, and logs
// it at level 3. A listing of unknown zone (an older writer's) is taken for this zone.
void bringListingIntoThisZone(RunState& s, tslot1& entry);

// The listing was made afresh in this zone.
void listingMadeInThisZone(tslot1& entry);
// Records were added in this zone: a listing of unknown zone is from now on taken for this
// one.
void listingChangedInThisZone(tslot1& entry);

}  // namespace dorvan
