#pragma once
// How a run learns, at no cost to a run in which nothing changed, that a file's facts (its
// mode, owner, access lists, attributes) changed while its time and size stayed: the system
// notes the time of every such change (a Linux file's change time), and the state folder
// keeps, for each entry, the time from which changes are still to be carried to the
// destination, as the last complete Backup left it. A source scan marks the items changed
// since then (tfileinfo::factsChanged, Scanned::changedFolders), and only those are compared
// with their backup by their facts. Where the time is not known (a first run, a lost state
// file, a rescan) every item is marked: the cost of a rescan, never a change lost.

#include <cstdint>
#include <string>

#include "engine/backup_set.h"

namespace dorvan {

struct FactsWatch {
    bool on = false;     // the scan marks items at all (a source scan)
    int64_t since = -1;  // nanoseconds since the epoch; -1: not known, every item is marked
    bool marks(int64_t changed) const { return on && (since < 0 || changed >= since); }
};

// The watch of a source scan of entry starting now, from the state file in stateDir (the
// state folder, ending with the separator; empty: nothing is kept, every item is marked).
// everything: the destination was rescanned, and every item is marked.
FactsWatch factsWatchFor(const std::string& stateDir, const tslot1& entry, bool everything);

// The since of a scan starting now, a little before now: the system takes its change times
// from a clock that may lag behind the one read here.
int64_t factsScanStart();

// Notes that every change of facts below entry's source before since has reached its
// destination. Gives 0 or an errno.
int noteFactsCarried(const std::string& stateDir, const tslot1& entry, int64_t since);

}  // namespace dorvan
