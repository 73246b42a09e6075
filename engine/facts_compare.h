#pragma once
// The comparison of a file's facts with its backup's, for a file whose time and size are
// those of its backup while a scan marked its facts as changed (engine/facts_watch.h).

#include <string_view>

#include "engine/entry_run.h"
#include "engine/run_state.h"

namespace dorvan {

// Whether the source item's facts are still to be carried to its backup (destName below the
// destination root): the same time and size, marked by the scan, and its mode bits (with
// NTCopy its owner, group, access lists and attributes too) not those of the backup. A link
// has no facts of its own; an item that cannot be compared is left to the next run. Without
// CheckAttr, only with NTCopy.
bool factsToCarry(const RunState& session, const tslot1& entry, EntryRun& run,
                  std::string_view name, const tfileinfo& src, std::string_view destName,
                  const tfileinfo& dest);

}  // namespace dorvan
