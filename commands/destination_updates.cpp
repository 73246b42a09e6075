#include "commands/destination_updates.h"

#include <vector>

#include "commands/command_scope.h"
#include "commands/preparation.h"
#include "engine/scanner.h"

namespace dorvan {

namespace {

constexpr const char* kAddUpdateCaption = "Add-Update destination";
constexpr const char* kAddUpdatePrompt =
    "This add files from the path to backup set.\renter the path";
constexpr int kAddUpdateMaxLength = 255;

// Update All and Force update All: the guards, the message of the first entry without a
// destination, then a rescan of every entry (or only of those whose listing is not read).
void updateAll(Session& session, bool force) {
    tnsbackup& set = session.BackupSet;
    if (set.empty() || session.busy()) return;
    for (int i = 0; i < set.Count(); ++i) {
        if (set[i].destination.empty()) {
            session.port.showMessage("destination path N" + std::to_string(i + 1) +
                                     " should be filled");
            return;
        }
    }
    const CommandScope scope(session, StartCheck::None);
    if (!scope.started()) return;
    for (int i = 0; i < set.Count(); ++i)
        if (force || !set[i].destListed) rescanDestination(session, i, scope.run()[i]);
}

// Moves copies of the found records whose names destList lacks into it; gives how many.
// Both are listings of the destination: a name there already (case ignored, twins by their
// exact names, engine/counterparts.h) is left as it is.
int mergeFound(Listing& destList, const Listing& found) {
    std::vector<int> missing;
    Counterparts inDest(destList, found, DestinationCase::TellsApart, false);
    for (int k = 0; k < found.Count(); ++k)
        if (inDest.find(k).at < 0) missing.push_back(k);
    for (int k : missing) {
        auto rec = std::make_unique<tfileinfo>(*found.Record(k));
        destList.addFrom(found, k, std::move(rec), EqualNames::KeepTwins);
    }
    return static_cast<int>(missing.size());
}

}  // namespace

int selectedEntry(const Session& session) {
    int row = session.view.selectedRow(kDestList);
    if (row < 0) row = session.view.selectedRow(kSourceList);
    return row >= 0 && row < session.BackupSet.Count() ? row : -1;
}

void UpdateDestination1Click(Session& session) {
    const int i = selectedEntry(session);
    if (i < 0 || session.BackupSet[i].destination.empty()) return;
    const CommandScope scope(session, StartCheck::None);
    if (scope.started()) rescanDestination(session, i, scope.run()[i]);
}

void UpdateAlldestinations1Click(Session& session) {
    updateAll(session, false);
}

void ForceupdateAlldestinations1Click(Session& session) {
    updateAll(session, true);
}

void AddUpdateDestination1Click(Session& session) {
    const int i = selectedEntry(session);
    if (i < 0) return;
    tslot1& entry = session.BackupSet[i];
    if (!entry.destListed || entry.single || entry.destination.empty()) return;

    const CommandScope scope(session, StartCheck::None);
    if (!scope.started()) return;
    const std::string path = session.port.inputBox(kAddUpdateCaption, kAddUpdatePrompt,
                                                   entry.destination, kAddUpdateMaxLength);
    if (!path.empty()) {
        // The copies taken over belong to destList; the scan's own list goes at the end.
        const Scanned found =
            Search(session, path, false, exclusionRulesOf(session.settings, entry, path));
        if (!entry.destList) entry.destList = std::make_unique<Listing>();
        if (mergeFound(*entry.destList, *found.list) > 0) {
            session.Modified = true;
            session.view.redrawRow(kDestList, i);
        }
    }
}

}  // namespace dorvan
