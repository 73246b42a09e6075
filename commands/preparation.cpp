#include "commands/preparation.h"

#include <ctime>
#include <optional>
#include <string>

#include "commands/show_list.h"
#include "engine/compare.h"
#include "engine/kept_versions.h"
#include "engine/listing_zone.h"
#include "engine/lost_destination.h"
#include "engine/offline_destination.h"
#include "engine/root_overlap.h"
#include "engine/scanner.h"
#include "platform/error_text.h"

namespace dorvan {

namespace {

void selectFirstRows(MainView& view) {
    for (MainList list : {kSourceList, kDestList, kOtherDestList}) {
        if (view.selectedRow(list) < 0) view.setSelectedRow(list, 0);
    }
}

// Where the roots last found on a disk of their own are remembered: the state folder.
std::string ownDisksFile(const Session& session) {
    return session.LogDir.empty() ? std::string() : session.LogDir + "own-disks";
}

enum class Offline { No, Refused, Refill };

// An offline destination (engine/offline_destination.h) is refused, unless the user asks in
// the window for it to be made and filled again.
Offline offlineVerdict(Session& session, const RunOptions& run, const tslot1& entry,
                       EntryRun& record, OwnDisks& disks) {
    if (destinationReach(entry, disks) == Reach::Online) return Offline::No;
    const std::string message = offlineMessage(entry);
    if (!run.BatchMode &&
        session.port.confirm(message + " Check files on destination and copy them all again?",
                             Buttons::YesNo) == Answer::Yes)
        return Offline::Refill;
    record.destinationOffline = true;
    session.ReportFailure(message + " Nothing is done for it, and its listing is kept");
    return Offline::Refused;
}

// Rescans the destinations whose listing is not current, or no longer true (the destination
// is missing or empty while its listing holds files); false when the user cancelled.
bool checkDestinations(Session& session, const RunOptions& run, SetRun& records,
                       const PrepareOptions& options) {
    const bool ask = !run.Synchronizing && (!run.BatchMode || options.askDestinationInBatch);
    OwnDisks disks(ownDisksFile(session));
    // With several entries the question is the same for each: one "to all" answers the rest.
    const bool several = session.BackupSet.Count() > 1;
    std::optional<Answer> forAll;
    for (int i = 0; i < session.BackupSet.Count(); ++i) {
        tslot1& entry = session.BackupSet[i];
        if (records[i].refused()) continue;
        const Offline offline = offlineVerdict(session, run, entry, records[i], disks);
        if (offline == Offline::Refused) continue;
        // A destination filled again from nothing has no state in common with its source.
        if (offline == Offline::Refill) entry.destListed = entry.listingAgreed = false;
        std::string question =
            "Destination path changed. Check files on destination?\r(" + entry.destination + ")";
        if (entry.destListed && destinationLost(entry)) {
            // An emptied or swapped backup disk: trusting the listing would never copy the
            // files again.
            const std::string listed = std::to_string(entry.destList->Count());
            session.WriteLog("destination " + entry.destination +
                                 " is missing or holds no file while its listing holds " + listed +
                                 ": its files are checked again",
                             1);
            entry.destListed = entry.listingAgreed = false;
            question = "Destination " + entry.destination + " holds none of the " + listed +
                       " files listed for it. Check files on destination?";
        }
        // A listing not current (a rescan asked for, a destination lost): nothing is known
        // of which facts reached it, and every file's are compared (engine/facts_watch.h).
        records[i].destinationScanned = !entry.destListed;
        if (run.Synchronizing) {
            records[i].twoWay = true;
            records[i].fingerprints =
                std::make_unique<Fingerprints>(session.LogDir, entry.destinationRoot());
            // The stored listing, when it is the last agreed state of both sides, is kept
            // beside a fresh listing of the destination, so that a change made there is
            // seen too (with --rescan as well: it is still what both sides agreed on).
            if (entry.destList && entry.listingAgreed)
                records[i].agreedList = std::move(entry.destList);
            entry.destListed = false;
        }
        if (entry.destListed) continue;
        if (ask && offline != Offline::Refill) {
            Answer answer = forAll
                                ? *forAll
                                : session.port.confirm(question, several ? Buttons::YesNoCancelToAll
                                                                         : Buttons::YesNoCancel);
            if (answer == Answer::All) forAll = answer = Answer::Yes;
            if (answer == Answer::NoToAll) forAll = answer = Answer::No;
            if (answer == Answer::No) continue;
            if (answer != Answer::Yes) return false;
        }
        rescanDestination(session, i, records[i]);
    }
    if (const int rc = disks.save())
        session.WriteLog(
            "cannot write " + ownDisksFile(session) + ": " + platform::systemErrorText(rc), 3);
    return true;
}

// Gives false when the command was asked to stop before every plan was made.
bool scanAndCompare(Session& session, const RunOptions& run, SetRun& records) {
    const int count = session.BackupSet.Count();
    for (int i = 0; i < count && !session.port.stopRequested(); ++i) {
        ++(records[i].refused() ? session.totals.EntriesRefused : session.totals.EntriesRun);
        if (!records[i].refused()) ScanSource(session, i, records[i], run);
    }
    for (int i = 0; i < count; ++i) {
        if (session.port.stopRequested()) return false;
        if (records[i].refused()) continue;
        Compare(session, run, i, records[i]);
        if (run.Synchronizing) BCompare(session, run, i, records[i]);
    }
    return !session.port.stopRequested();
}

// Stopped before the work began: no entry is carried out, and the command ends with its
// totals as if it had nothing to do.
void applyNothing(const tnsbackup& set, SetRun& records) {
    for (int i = 0; i < set.Count(); ++i) records[i].skipApply = true;
}

// The review of every entry's plan; gives the number of planned items.
int reviewPlans(Session& session, const RunOptions& run, SetRun& records) {
    int planned = 0;
    for (int i = 0; i < session.BackupSet.Count(); ++i) {
        const tslot1& entry = session.BackupSet[i];
        EntryRun& record = records[i];
        record.skipApply = record.refused();
        if (record.refused()) continue;
        std::string title = "differences from " + entry.source + " to " + entry.destination;
        if (!run.CompareOnly) title = "Apply " + title;
        const int copies = record.copyList ? record.copyList->Count() : 0;
        const int conflicts = record.conflictList ? record.conflictList->Count() : 0;
        const bool reviewed = run.Synchronizing
                                  ? (copies > 0 || record.deleteList != nullptr || conflicts > 0)
                                  : copies > 0;
        if (!reviewed) continue;
        planned += copies + conflicts;
        if (run.Synchronizing && record.deleteList) planned += record.deleteList->Count();
        if (session.settings.ShowDifference || run.CompareOnly) {
            record.skipApply = ShowList(session, entry, record, title) == 2;
        }
    }
    return planned;
}

}  // namespace

bool prepareCommand(Session& session, const RunOptions& run, SetRun& records,
                    const PrepareOptions& options, int& planned) {
    planned = 0;
    session.totals.reset();
    // The versions this command keeps go to a folder named after this moment.
    session.RunStarted = std::time(nullptr);
    reportUnusedVersionsFolder(session);
    refuseOverlappingRoots(session, records);
    for (int i = 0; i < session.BackupSet.Count(); ++i)
        if (!records[i].rootsRefused) bringListingIntoThisZone(session, session.BackupSet[i]);
    selectFirstRows(session.view);
    if (!checkDestinations(session, run, records, options)) return false;
    if (!scanAndCompare(session, run, records)) {
        applyNothing(session.BackupSet, records);
        return true;
    }
    planned = reviewPlans(session, run, records);
    return true;
}

void rescanDestination(Session& session, int i, EntryRun& run) {
    RecheckDest(session, i, run);
    session.Modified = true;
    session.view.redrawRow(kDestList, i);
}

bool reportNoDifferences(Session& session, int planned) {
    if (planned != 0 || !session.settings.ShowDifference || session.port.stopRequested())
        return false;
    session.port.showMessage("no differences");
    return true;
}

}  // namespace dorvan
