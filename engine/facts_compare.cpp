/*
 * Decides whether a difference in rights between an item and its backup calls for action, and on
 * which side it arose. Cheap tests on the settings and the scan's records come first; only items
 * that pass them have the rights of both sides compared on disk. An item whose rights cannot be
 * compared counts as not differing.
 */
#include "engine/facts_compare.h"

#include <string>

#include "platform/access_rights.h"

namespace dorvan {

namespace {

// Without CheckAttr the copies are left writable on purpose, their modes unlike their
// sources': only the owners and rights NTCopy keeps are then carried.
bool factsKept(const Settings& settings) {
    return settings.CheckAttr || settings.NTCopy;
}

bool rightsOfBothDiffer(const RunState& session, const tslot1& entry, EntryRun& run,
                        std::string_view name, std::string_view destName) {
    const Settings& settings = session.settings;
    int error = 0;
    const platform::ConfinedDir* from = run.roots.open(entry.sourceRoot(), error);
    const platform::ConfinedDir* to = run.roots.open(entry.destinationRoot(), error);
    if (!from || !to) return false;
    bool differ = false;
    // differ counts only when the call gives 0; a failed comparison yields false, as does a root
    // that did not open.
    return platform::rightsDiffer(*from, belowRoot(name), *to, belowRoot(destName), settings.NTCopy,
                                  differ) == 0 &&
           differ;
}

// How surely a scan found the item's facts changed since the last complete run: 0 not, 1
// perhaps by that run's own copy, 2 after it.
int changeRank(const tfileinfo& rec) {
    return rec.factsChangedAfterRun ? 2 : rec.factsChanged ? 1 : 0;
}

}  // namespace

bool factsToCarry(const RunState& session, const tslot1& entry, EntryRun& run,
                  std::string_view name, const tfileinfo& src, std::string_view destName,
                  const tfileinfo& dest) {
    if (!factsKept(session.settings)) return false;
    if (!src.factsChanged || src.isLink() || dest.isLink()) return false;
    if (src.time != dest.time || src.size != dest.size || src.isFolder() != dest.isFolder())
        return false;
    return rightsOfBothDiffer(session, entry, run, name, destName);
}

FactsVerdict twoWayFactsOf(const RunState& session, const tslot1& entry, EntryRun& run,
                           std::string_view name, const tfileinfo& src, std::string_view destName,
                           const tfileinfo& dest) {
    // Change times tell the sides apart only for files and with both run times known; otherwise
    // the source's facts may go across, but the destination's never do.
    if (!run.factsWatched.knowsTheLastRun() || src.isFolder() || dest.isFolder())
        return factsToCarry(session, entry, run, name, src, destName, dest)
                   ? FactsVerdict::SourceChanged
                   : FactsVerdict::Agree;
    if (!factsKept(session.settings) || src.isLink() || dest.isLink()) return FactsVerdict::Agree;
    if (src.time != dest.time || src.size != dest.size) return FactsVerdict::Agree;
    const int source = changeRank(src), destination = changeRank(dest);
    // A kept name is compared even when both ranks are 0, since its changes may lie before the
    // last run.
    const bool kept = run.keptFactsConflicts.count(std::string(name)) != 0;
    if ((source == 0 && destination == 0 && !kept) ||
        !rightsOfBothDiffer(session, entry, run, name, destName))
        return FactsVerdict::Agree;
    if (kept) return FactsVerdict::Conflict;
    // Ranks 2 and 1 give SourceChanged, as the destination's change may be the last run's own
    // copy. Equal ranks, such as 2 and 2, name no side and end as Conflict.
    if (source > destination) return FactsVerdict::SourceChanged;
    if (destination > source) return FactsVerdict::DestinationChanged;
    return FactsVerdict::Conflict;
}

bool factsChangedSinceTheRun(const RunState& session, const tslot1& entry, EntryRun& run,
                             std::string_view name, const tfileinfo& other,
                             std::string_view destName) {
    // Rank 1 is not enough here, as it may stem from the last run's own copy; a kept conflict
    // counts whatever its rank.
    return run.factsWatched.knowsTheLastRun() && factsKept(session.settings) &&
           (changeRank(other) == 2 || run.keptFactsConflicts.count(std::string(name)) != 0) &&
           !other.isLink() && !other.isFolder() &&
           rightsOfBothDiffer(session, entry, run, name, destName);
}

}  // namespace dorvan
