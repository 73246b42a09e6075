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

// A Synchronize that knows when its last complete run began and ended tells which side's
// facts changed since by each side's own change time: a change later than that run's end is
// one made since, one between its beginning and end may be its own copy. Never by the two
// sides' facts alone, which tell only that they differ.
enum class FactsVerdict { Agree, SourceChanged, DestinationChanged, Conflict };

// For a file whose two sides hold what they held when they last agreed (time and size):
// whose mode bits (with NTCopy rights) changed since, and so go to the other side. Where
// the last run's times are not known, the source's facts go across, as in a Backup.
FactsVerdict twoWayFactsOf(const RunState& session, const tslot1& entry, EntryRun& run,
                           std::string_view name, const tfileinfo& src, std::string_view destName,
                           const tfileinfo& dest);

// For a file whose data changed on one side since they last agreed: whether the other
// side's facts changed since the last run too (a conflict, not a copy over them).
bool factsChangedSinceTheRun(const RunState& session, const tslot1& entry, EntryRun& run,
                             std::string_view name, const tfileinfo& other,
                             std::string_view destName);

}  // namespace dorvan
