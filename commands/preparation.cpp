#include "commands/preparation.h"

#include <string>

#include "commands/show_list.h"
#include "engine/compare.h"
#include "engine/scanner.h"

namespace dorvan {

namespace {

// Shows the message of the first entry that lacks its source or its destination.
bool pathsFilled(Session& session) {
    const tnsbackup& set = session.BackupSet;
    for (int i = 0; i < set.Count(); ++i) {
        const std::string number = std::to_string(i + 1);
        if (set[i].source.empty()) {
            session.port.showMessage("source path N" + number + " should be filled");
            return false;
        }
        if (set[i].destination.empty()) {
            session.port.showMessage("destination path N" + number + " should be filled");
            return false;
        }
    }
    return true;
}

void selectFirstRows(WindowPort& port) {
    for (MainList list : {kSourceList, kDestList, kOtherDestList}) {
        if (port.selectedRow(list) < 0) port.setSelectedRow(list, 0);
    }
}

// Rescans the destinations whose listing is not current; false when the user cancelled.
bool checkDestinations(Session& session, const PrepareOptions& options) {
    const bool ask = !options.synchronize && (!session.BatchMode || options.askDestinationInBatch);
    for (int i = 0; i < session.BackupSet.Count(); ++i) {
        tslot1& entry = session.BackupSet[i];
        if (entry.destListed) continue;
        if (ask) {
            const Answer answer =
                session.port.confirm("Destination path changed. Check files on destination?\r(" +
                                         entry.destination + ")",
                                     Buttons::YesNoCancel);
            if (answer == Answer::No) continue;
            if (answer != Answer::Yes) return false;
        }
        RecheckDest(session, i);
    }
    return true;
}

void scanAndCompare(Session& session, const PrepareOptions& options) {
    tnsbackup& set = session.BackupSet;
    for (int i = 0; i < set.Count(); ++i) ScanSource(session, i);
    for (int i = 0; i < set.Count(); ++i) {
        Compare(session, i);
        if (options.synchronize) BCompare(session, i);
    }
}

// The review of every entry's plan; gives the number of planned items.
int reviewPlans(Session& session, const PrepareOptions& options) {
    int planned = 0;
    for (int i = 0; i < session.BackupSet.Count(); ++i) {
        tslot1& entry = session.BackupSet[i];
        entry.skipApply = false;
        std::string title = "differences from " + entry.source + " to " + entry.destination;
        if (!session.CompareOnly) title = "Apply " + title;
        const int copies = entry.copyList ? entry.copyList->Count() : 0;
        const bool reviewed =
            options.synchronize ? (copies > 0 || entry.deleteList != nullptr) : copies > 0;
        if (!reviewed) continue;
        planned += copies;
        if (options.synchronize && entry.deleteList) planned += entry.deleteList->Count();
        if (session.settings.ShowDifference || session.CompareOnly) {
            entry.skipApply = ShowList(session, entry, title) == 2;
        }
    }
    return planned;
}

}  // namespace

Prepared prepareCommand(Session& session, const PrepareOptions& options, int& planned) {
    planned = 0;
    if (session.BackupSet.empty()) return Prepared::NotStarted;
    if (!pathsFilled(session)) return Prepared::NotStarted;
    if (session.busy()) return Prepared::NotStarted;
    session.port.setBusyText(kBusy);
    session.totals.reset();
    selectFirstRows(session.port);
    if (!checkDestinations(session, options)) return Prepared::Cancelled;
    scanAndCompare(session, options);
    planned = reviewPlans(session, options);
    return Prepared::Ready;
}

}  // namespace dorvan
