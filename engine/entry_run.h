#pragma once
// What one command found, planned and decided for each entry of the set. The entry
// (tslot1) keeps what the set file stores; a command keeps its own work on the entry in a
// run record of its own, which goes when the command ends, so nothing one command did can
// be taken by the next for its own (a plan, a refusal, an open root, a scan's verdict).

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/backup_set.h"
#include "engine/confinement.h"
#include "engine/counterparts.h"
#include "engine/facts_watch.h"
#include "engine/filerec.h"
#include "engine/fingerprints.h"
#include "engine/hard_links.h"

namespace dorvan {

struct EntryRun {
    // The plans: copies (both directions) and deletions. They point at records of the
    // entry's listings.
    std::unique_ptr<Plan> copyList;
    std::unique_ptr<Plan> deleteList;
    // The files changed on both sides since they last agreed, each left as it is
    // (engine/agreed_state.h); none when there are none.
    std::unique_ptr<Plan> conflictList;
    // The last agreed state while Synchronize compares both sides with it: the stored
    // listing as the last run left it, set aside while the entry's destList holds the fresh
    // listing of the destination. None when it is not known (a listing made from the
    // destination alone): then the sides are compared with each other, newer against older.
    std::unique_ptr<Listing> agreedList;
    // This command compares both sides with their agreed state and checks each target
    // before it overwrites or deletes it (a Synchronize).
    bool twoWay = false;
    // What the destination's files held when both sides last agreed (a Synchronize only).
    std::unique_ptr<Fingerprints> fingerprints;
    // The roots this command works below (engine/confinement.h).
    EntryRoots roots;
    // The review of this command's plan was cancelled: nothing is copied or deleted.
    bool skipApply = false;
    // This command refused the entry because its roots overlap: nothing is scanned,
    // compared, copied or deleted for it.
    bool rootsRefused = false;
    // This command found the destination offline (engine/offline_destination.h): nothing is
    // scanned, compared, copied or deleted for the entry, and its listing is kept.
    bool destinationOffline = false;
    // The command does nothing for the entry.
    bool refused() const { return rootsRefused || destinationOffline; }
    // The source scan missed part of the source (a missing or unreadable root or
    // directory): Synchronize then plans no deletion and no copy back for the entry.
    bool sourceScanIncomplete = false;
    // The source scan found no file at all while the destination listing holds some: the
    // source is taken for one whose disk is not mounted, and Synchronize plans no deletion
    // and no copy back for the entry either.
    bool sourceEmpty = false;
    // What the source scan passed over for its kind (engine/scanner.h): a destination file
    // of such a name is not gone from the source, and is left alone.
    std::unique_ptr<Listing> sourcePassedOver;
    // Whether the destination tells apart names that differ only in case, as this command
    // found out (engine/compare.h): asked once, and only of an entry whose source holds
    // such names.
    std::optional<DestinationCase> destinationCase;
    // The destination's listing was not current, and is made anew by this command: every
    // item's facts are compared with the source's, as if none were known to be carried
    // already (engine/facts_watch.h).
    bool destinationScanned = false;
    // When the source scan began, as the time from which a complete run leaves changes of
    // facts still to carry; and the source folders holding listed items whose facts may have
    // changed since the last complete Backup.
    int64_t factsSince = -1;
    std::vector<std::string> changedFolders;
    // The times the source scan marked its items by; the files a Synchronize left in
    // conflict for their facts before (engine/facts_conflicts.h), and those it leaves now.
    FactsWatch factsWatched;
    std::unordered_set<std::string> keptFactsConflicts;
    std::vector<std::string> factsConflicts;
    // The source's files with more than one name, when HardLinks keeps them so.
    std::vector<LinkedName> linkedNames;
    // Items of the plan marked "don't touch" were left out of the copy run.
    bool itemsLeftAlone = false;
};

// The run records of one command, one for each entry of the set, by position; a record is
// made at its first use.
class SetRun {
  public:
    explicit SetRun(tnsbackup& set);
    ~SetRun() { clear(); }
    SetRun(const SetRun&) = delete;
    SetRun& operator=(const SetRun&) = delete;

    EntryRun& operator[](int i) {
        if (static_cast<size_t>(i) >= m_entries.size())
            m_entries.resize(static_cast<size_t>(i) + 1);
        return m_entries[static_cast<size_t>(i)];
    }
    // A record not made yet reads as an empty one: no plans, nothing refused.
    const EntryRun& operator[](int i) const;
    // Drops every record: the plans first, then the listing records they may still have
    // pointed at; the roots are let go.
    void clear();

  private:
    tnsbackup& m_set;
    // A deque: records already handed out stay where they are when later ones are made.
    std::deque<EntryRun> m_entries;
};

}  // namespace dorvan
