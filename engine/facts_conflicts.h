#pragma once
// The files of an entry left in conflict by a Synchronize for their facts: changed on both
// sides, or on one side while the other's data changed. Such a change is known only by its
// change time, which the next run no longer finds later than the last run; so the names are
// kept in the state folder, and a name kept is a conflict again for as long as its two sides'
// facts differ. Losing the file loses only the conflict's name: both sides stay as they are
// until one of them changes again.

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/backup_set.h"

namespace dorvan {

// The names kept for entry in the state folder stateDir (ending with the separator; empty:
// none are kept).
std::unordered_set<std::string> factsConflictsOf(const std::string& stateDir, const tslot1& entry);

// Keeps names as entry's conflicts in place of those kept before. Gives 0 or an errno.
int keepFactsConflicts(const std::string& stateDir, const tslot1& entry,
                       const std::vector<std::string>& names);

}  // namespace dorvan
