#pragma once
// A file renamed on the source in letter case only (a.txt to A.txt) and copied: its backup
// ends up under the source's spelling, with no stale copy left under the old one, on a
// destination that tells case apart as on one that folds it.

#include <string>

#include "engine/copy_context.h"

namespace dorvan {

// The name destList holds for plan item k: the one item of its name (case ignored) when
// that has another spelling, else the item's own name.
std::string_view destinationSpelling(const tslot1& entry, const Plan& plan, int k);

// Whether the entry's source listing holds, beside plan item k, a name that differs from it
// only in case: then the destination file of that spelling is the twin's backup, not a
// file renamed in case, and it stays.
bool sourceHoldsTwinOf(const tslot1& entry, const Plan& plan, int k);

// After the item's copy went into place on the destination under its own spelling: the
// file of the old spelling destList holds, when there is one, is removed (kept in the
// versions folder with Versions on), or, where both spellings are one file, renamed to the
// new spelling.
void doAwayWithOldSpelling(CopyContext& c, const CopyItem& item);

}  // namespace dorvan
