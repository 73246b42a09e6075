#pragma once
// The two comparisons that plan an entry's copies and deletions.

#include "engine/session.h"

namespace dorvan {

// Source to destination: entry i's copyList, action codes, NewCount and UpdatedCount.
void Compare(Session& session, int i);
// Destination only: copies back and deletions by ExistFile, NewCount and DeleteCount.
void BCompare(Session& session, int i);

}  // namespace dorvan
