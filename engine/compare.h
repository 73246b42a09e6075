#pragma once
// The two comparisons that plan an entry's copies and deletions.

#include "engine/run_state.h"

namespace dorvan {

// Source to destination: entry i's copyList, action codes, NewCount and UpdatedCount.
void Compare(RunState& session, int i);
// Destination only: copies back and deletions by ExistFile, NewCount and DeleteCount.
void BCompare(RunState& session, int i);

}  // namespace dorvan
