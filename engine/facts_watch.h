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
    // When the last complete run had written all it wrote: an item changed between since
    // and ended may be that run's own copy, one changed later is not. -1: not known.
    int64_t ended = -1;
    bool marks(int64_t changed) const { return on && (since < 0 || changed >= since); }
    bool marksAfterRun(int64_t changed) const {
        return marks(changed) && (ended < since || changed >= ended);
    }
    // Both times are known: a watch of the destination's side is worth making.
    bool knowsTheLastRun() const { return since >= 0 && ended >= since; }
};

// The watch of a source scan of entry starting now, from the state file in stateDir (the
// state folder, ending with the separator; empty: nothing is kept, every item is marked).
// everything: the destination was rescanned, and every item is marked.
FactsWatch factsWatchFor(const std::string& stateDir, const tslot1& entry, bool everything);

// The since of a scan starting now, a little before now: the system takes its change times
// from a clock that may lag behind the one read here.
int64_t factsScanStart();

// The time now, as ended of a run that has written all it writes.
int64_t factsClockNow();

// Notes that every change of facts below entry's source before since has reached its
// destination, and that the run's writes were all made before ended. Gives 0 or an errno.
int noteFactsCarried(const std::string& stateDir, const tslot1& entry, int64_t since,
                     int64_t ended);

}  // namespace dorvan
