#include "engine/facts_compare.h"

#include <string>

#include "platform/access_rights.h"

namespace dorvan {

bool factsToCarry(const RunState& session, const tslot1& entry, EntryRun& run,
                  std::string_view name, const tfileinfo& src, std::string_view destName,
                  const tfileinfo& dest) {
    // Without CheckAttr the copies are left writable on purpose, their modes unlike their
    // sources': only the owners and rights NTCopy keeps are then carried.
    const Settings& settings = session.settings;
    if (!settings.CheckAttr && !settings.NTCopy) return false;
    if (!src.factsChanged || src.isLink() || dest.isLink()) return false;
    if (src.time != dest.time || src.size != dest.size || src.isFolder() != dest.isFolder())
        return false;
    int error = 0;
    const platform::ConfinedDir* from = run.roots.open(entry.sourceRoot(), error);
    const platform::ConfinedDir* to = run.roots.open(entry.destinationRoot(), error);
    if (!from || !to) return false;
    bool differ = false;
    return platform::rightsDiffer(*from, belowRoot(name), *to, belowRoot(destName), settings.NTCopy,
                                  differ) == 0 &&
           differ;
}

}  // namespace dorvan
