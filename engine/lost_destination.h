#pragma once
// A destination whose stored listing can no longer be trusted: the backup disk was emptied,
// or swapped for another one at the same path.

#include "engine/backup_set.h"

namespace dorvan {

// Whether entry's destination listing holds files while its destination folder is missing
// or holds no file at all (nothing but empty folders). A folder that cannot be read says
// nothing, and counts as holding files.
bool destinationLost(const tslot1& entry);

}  // namespace dorvan
