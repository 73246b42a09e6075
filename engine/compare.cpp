#include "engine/compare.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/agreed_state.h"
#include "engine/deletion_limit.h"
#include "engine/exclusion_rules.h"
#include "engine/facts_compare.h"
#include "engine/facts_conflicts.h"
#include "engine/kept_versions.h"
#include "platform/case_sense.h"
#include "platform/error_text.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

// A missing listing reads as an empty one (made in empty, with the other list's collator):
// a destination the user declined to scan has no files to compare against.
const Listing& orEmpty(const std::unique_ptr<Listing>& list, std::optional<Listing>& empty,
                       const platform::NameCollator& collator) {
    if (list) return *list;
    return empty.emplace(collator);
}

// Whether the entry's destination tells case apart, found out once per command. A
// destination that cannot be asked counts as one that folds case: then no source twin is
// copied over another, and no destination file is taken for one the source lacks.
DestinationCase destinationCaseOf(const tslot1& entry, EntryRun& run) {
    if (!run.destinationCase) {
        run.destinationCase =
            platform::caseSenseOfRoot(entry.destinationRoot()) == platform::CaseSense::TellsApart
                ? DestinationCase::TellsApart
                : DestinationCase::Folds;
    }
    return *run.destinationCase;
}

// Only an entry whose source holds twins needs to know: otherwise both rules pair the names
// alike.
DestinationCase caseRuleFor(const tslot1& entry, EntryRun& run, const Listing& source) {
    return holdsTwins(source) ? destinationCaseOf(entry, run) : DestinationCase::TellsApart;
}

// A source twin the destination cannot hold beside the one backed up: named, and counted as
// a failure of the run.
void reportBlockedTwin(RunState& s, const tslot1& entry, const Listing& source, int k, int twin) {
    s.ReportFailure("skip file " +
                    printable(platform::joinNative(entry.sourceRoot(), source.Name(k))) +
                    ": the destination " + entry.destinationRoot() +
                    " does not tell apart names that differ only in letter case, and " +
                    printable(platform::joinNative(entry.sourceRoot(), source.Name(twin))) +
                    " is backed up there");
}

// The item is a folder's own record (an empty folder, listed so that it is backed up).
bool isFolder(const Listing& list, int k) {
    return list.Record(k)->isFolder();
}

// The name, or the folder it lies in, stands on the source as something the scan passed
// over for its kind (a link with SymLinks off, a FIFO): the destination's file of that name
// is not gone from the source, and is neither deleted nor copied back.
bool passedOverOnSource(const EntryRun& run, std::string_view name) {
    if (!run.sourcePassedOver) return false;
    for (size_t sep = name.find(platform::kNameSep);;
         sep = name.find(platform::kNameSep, sep + 1)) {
        if (run.sourcePassedOver->IndexOf(name.substr(0, sep)) >= 0) return true;
        if (sep == std::string_view::npos) return false;
    }
}

// Adds the listing's item k to a plan; twins are planned each for itself.
void addToPlan(Plan& plan, const Listing& list, int k) {
    plan.addFrom(list, k, list.Record(k), EqualNames::KeepTwins);
}

Question newerFileQuestion(std::string_view name) {
    return Question{"file on Destination is newer than on Source",
                    "file \"" + platform::toNativeName(name) + "\". What do you wish?",
                    {"Don't touch", "Overwrite", "Copy to source"}};
}

Question destinationOnlyQuestion(std::string_view name) {
    return Question{"file exists on Destination but not on Source",
                    "file \"" + platform::toNativeName(name) + "\". What do you wish?",
                    {"Don't touch", "Delete", "Copy to source"}};
}

constexpr int kAnswerSecond = 4;  // "Overwrite" or "Delete"
constexpr int kAnswerThird = 5;   // "Copy to source"

// The destination copy is newer: the action NewerFile (or the user) picks, or acDontTouch
// when the file is left out of the plan.
uint8_t newerFileAction(RunState& s, const RunOptions& options, std::string_view name) {
    int choice = options.NewerFile;
    if (choice == 0) {
        if (options.CompareOnly) return acDontTouch;
        const int answer = s.feedback.askQuestion(newerFileQuestion(name));
        choice = answer == kAnswerSecond ? 2 : answer == kAnswerThird ? 3 : 1;
    }
    if (choice == 2) return acOverwrite;
    if (choice == 3) return acCopyToSource;
    return acDontTouch;
}

// The action for a source file against its destination record (none: not on the
// destination), or acDontTouch when the file is not planned. Logs the decision and counts it.
uint8_t decide(RunState& s, const RunOptions& options, std::string_view name, const tfileinfo& src,
               const tfileinfo* dest) {
    Totals& t = s.totals;
    if (dest == nullptr) {
        s.WriteLog("new file on source " + platform::toNativeName(name), 4);
        ++t.NewCount;
        return acNew;
    }
    if (src.time == dest->time && src.size == dest->size) {
        if (!s.settings.CheckAttr || src.attr == dest->attr) return acDontTouch;
        s.WriteLog("changed file on source (attr)" + platform::toNativeName(name), 3);
        ++t.UpdatedCount;
        return acAttrChanged;
    }
    if (src.time < dest->time) {
        const uint8_t action = newerFileAction(s, options, name);
        if (action == acDontTouch) return acDontTouch;
        s.WriteLog(
            action == acOverwrite
                ? "file on dest is newer than on source (overwrite) " + platform::toNativeName(name)
                : "file on dest is newer than on source (copy to source) " +
                      platform::toNativeName(name),
            4);
        ++t.UpdatedCount;
        return action;
    }
    s.WriteLog("changed file on source " + platform::toNativeName(name), 4);
    ++t.UpdatedCount;
    return acUpdated;
}

// A file whose facts alone changed: they are carried to its backup, its data is not copied.
uint8_t factsChanged(RunState& s, std::string_view name) {
    s.WriteLog("changed file on source (facts) " + platform::toNativeName(name), 3);
    ++s.totals.UpdatedCount;
    return acAttrChanged;
}

enum class DestOnly { Leave, CopyBack, Delete };

DestOnly destinationOnlyChoice(RunState& s, const RunOptions& options, std::string_view name) {
    switch (s.settings.ExistFile) {
        case 3:
            return DestOnly::CopyBack;
        case 2:
            return DestOnly::Delete;
        case 0: {
            if (options.CompareOnly) return DestOnly::Leave;
            const int answer = s.feedback.askQuestion(destinationOnlyQuestion(name));
            if (answer == kAnswerThird) return DestOnly::CopyBack;
            if (answer == kAnswerSecond) return DestOnly::Delete;
            return DestOnly::Leave;
        }
        default:
            return DestOnly::Leave;
    }
}

// Puts the planned copies back (destination positions, in list order) into copyList. Both
// runs are sorted, so they are merged into a new plan instead of inserted one by one.
void addCopiesBack(std::unique_ptr<Plan>& copyList, const Listing& dest,
                   const std::vector<int>& planned) {
    if (planned.empty()) return;
    if (!copyList) copyList = std::make_unique<Plan>(dest.collator());
    Plan& old = *copyList;
    if (!old.sharesKeysWith(dest)) {
        for (int k : planned) addToPlan(old, dest, k);
        return;
    }
    auto merged = std::make_unique<Plan>(old.collator());
    merged->reserve(static_cast<size_t>(old.Count()) + planned.size());
    int i = 0;
    for (int k : planned) {
        for (; i < old.Count() && old.Key(i) < dest.Key(k); ++i)
            merged->AddObjectWithKey(old.Name(i), old.Key(i), old.Record(i), EqualNames::KeepTwins);
        merged->AddObjectWithKey(dest.Name(k), dest.Key(k), dest.Record(k), EqualNames::KeepTwins);
    }
    for (; i < old.Count(); ++i)
        merged->AddObjectWithKey(old.Name(i), old.Key(i), old.Record(i), EqualNames::KeepTwins);
    copyList = std::move(merged);
}

// What the comparison does with a file whose sides it can tell apart from their agreed
// state: the action for the source's record, or acDontTouch; a copy back is planned with
// the destination's record (copiesBack), a conflict with the source's.
struct TwoWayPlan {
    std::vector<int> copiesBack;      // destination positions
    std::vector<std::string> agreed;  // names whose agreed record destList keeps for now
};

// Plans the destination's item d to be copied back over the source's file name; logged by
// what.
uint8_t copyBack(RunState& s, const char* what, int level, std::string_view name,
                 const Listing& dest, int d, TwoWayPlan& plan) {
    s.WriteLog(what + platform::toNativeName(name), level);
    ++s.totals.UpdatedCount;
    dest.Record(d)->action = acCopyToSource;
    plan.copiesBack.push_back(d);
    // Until the copy back is made, the agreed record stays the listing's.
    plan.agreed.emplace_back(name);
    return acDontTouch;
}

// A file both sides hold as they last agreed on it, but for its facts: those changed on one
// side go to the other (back to the source as a copy, which brings them along), a change on
// both is a conflict.
uint8_t factsTwoWay(RunState& s, const RunOptions& options, const tslot1& entry, EntryRun& run,
                    const Listing& source, int k, const Listing& dest, int d, TwoWayPlan& plan) {
    const std::string_view name = source.Name(k);
    switch (twoWayFactsOf(s, entry, run, name, *source.Record(k), dest.Name(d), *dest.Record(d))) {
        case FactsVerdict::Agree:
            return acDontTouch;
        case FactsVerdict::SourceChanged:
            return factsChanged(s, name);
        case FactsVerdict::DestinationChanged:
            return copyBack(s, "changed file on destination (facts) ", 3, name, dest, d, plan);
        case FactsVerdict::Conflict:
            planConflict(s, entry, run, source, k,
                         "the modes of both changed since they last agreed", options.BatchMode);
            run.factsConflicts.emplace_back(name);
            plan.agreed.emplace_back(name);
            return acDontTouch;
    }
    return acDontTouch;
}

uint8_t decideTwoWay(RunState& s, const RunOptions& options, const tslot1& entry, EntryRun& run,
                     const Listing& source, int k, const Listing& dest, int d,
                     const tfileinfo& agreed, TwoWayPlan& plan) {
    const std::string_view name = source.Name(k);
    const tfileinfo* destRec = d < 0 ? nullptr : dest.Record(d);
    TwoWay verdict = twoWayOf(source.Record(k), destRec, agreed);
    if (verdict == TwoWay::Conflict && destRec)
        verdict = touchedOnly(entry, run, name, *source.Record(k), *destRec, agreed);
    // A change of data on one side and of facts on the other: both changed, as with edits.
    // The next run must find it again: the facts' change is known only by its time.
    if (destRec &&
        ((verdict == TwoWay::SourceChanged &&
          factsChangedSinceTheRun(s, entry, run, name, *destRec, dest.Name(d))) ||
         (verdict == TwoWay::DestinationChanged &&
          factsChangedSinceTheRun(s, entry, run, name, *source.Record(k), dest.Name(d))))) {
        verdict = TwoWay::Conflict;
        run.factsConflicts.emplace_back(name);
    }
    switch (verdict) {
        case TwoWay::Agree:
            if (!destRec) return acDontTouch;
            return factsTwoWay(s, options, entry, run, source, k, dest, d, plan);
        case TwoWay::SourceChanged:
            s.WriteLog("changed file on source " + platform::toNativeName(name), 4);
            ++s.totals.UpdatedCount;
            return acUpdated;
        case TwoWay::DestinationChanged:
            if (!destRec) {
                // Deleted on the destination only: a backup lost is made again, as ever.
                s.WriteLog("new file on source " + platform::toNativeName(name), 4);
                ++s.totals.NewCount;
                return acNew;
            }
            return copyBack(s, "changed file on destination ", 4, name, dest, d, plan);
        case TwoWay::Conflict:
            planConflict(s, entry, run, source, k,
                         destRec ? "both changed since they last agreed"
                                 : "changed on the source, deleted on the destination since they "
                                   "last agreed",
                         options.BatchMode);
            plan.agreed.emplace_back(name);
            return acDontTouch;
    }
    return acDontTouch;
}

// A source that could not be read whole: a destination file it lacks that changed since the
// sides last agreed keeps its agreed record, so that its change is not taken for the agreed
// state once the source can be read again.
void keepAgreedForUnseen(tslot1& entry, const EntryRun& run) {
    if (!run.agreedList || !entry.destList) return;
    std::vector<std::string> names;
    const Listing& dest = *entry.destList;
    for (int k = 0; k < dest.Count(); ++k) {
        const tfileinfo* agreed = agreedRecordOf(run, dest.Name(k));
        if (!agreed || sameFacts(*agreed, *dest.Record(k))) continue;
        if (entry.sourceList && entry.sourceList->IndexOf(dest.Name(k)) >= 0) continue;
        names.emplace_back(dest.Name(k));
    }
    for (const std::string& name : names) keepAgreedRecord(entry, run, name);
}

// Puts the planned copies back into copyList, then, once the plan has taken the
// destination's records, the agreed records of the names not agreed on yet into destList.
void finishTwoWay(tslot1& entry, EntryRun& run, const Listing& dest, TwoWayPlan& plan) {
    std::sort(plan.copiesBack.begin(), plan.copiesBack.end());
    addCopiesBack(run.copyList, dest, plan.copiesBack);
    for (const std::string& name : plan.agreed) keepAgreedRecord(entry, run, name);
}

// The names left in conflict for their facts are kept for the next run; a run that has none
// to keep, as none were kept before, writes nothing.
void keepConflictsOfFacts(RunState& s, const tslot1& entry, const EntryRun& run) {
    if (run.factsConflicts.empty() && run.keptFactsConflicts.empty()) return;
    if (const int rc = keepFactsConflicts(s.LogDir, entry, run.factsConflicts))
        s.WriteLog("cannot write the state file in " + s.LogDir + " (" +
                       platform::systemErrorText(rc) + ")",
                   3);
}

}  // namespace

void Compare(RunState& session, const RunOptions& options, int i, EntryRun& run) {
    tslot1& entry = session.BackupSet[i];
    session.WriteLog("compare begin", 3);
    std::optional<Listing> none, noDest;
    const Listing& source = orEmpty(entry.sourceList, none, platform::NameCollator::userLocale());
    const Listing& dest = orEmpty(entry.destList, noDest, source.collator());
    run.copyList = std::make_unique<Plan>(source.collator());
    Counterparts match(dest, source, caseRuleFor(entry, run, source), true);
    TwoWayPlan twoWay;
    if (run.agreedList) run.keptFactsConflicts = factsConflictsOf(session.LogDir, entry);
    for (int k = 0; k < source.Count(); ++k) {
        const Counterpart d = match.find(k);
        if (d.blocked) {
            reportBlockedTwin(session, entry, source, k, d.backedUpTwin);
            continue;
        }
        tfileinfo& rec = *source.Record(k);
        const tfileinfo* agreed = agreedRecordOf(run, source.Name(k));
        uint8_t action = agreed ? decideTwoWay(session, options, entry, run, source, k, dest, d.at,
                                               *agreed, twoWay)
                                : decide(session, options, source.Name(k), rec,
                                         d.at < 0 ? nullptr : dest.Record(d.at));
        if (action == acDontTouch && d.at >= 0 && !agreed &&
            factsToCarry(session, entry, run, source.Name(k), rec, dest.Name(d.at),
                         *dest.Record(d.at)))
            action = factsChanged(session, source.Name(k));
        if (action == acDontTouch) continue;
        if (action == acCopyToSource && run.twoWay && d.at >= 0) {
            // Planned with the destination's facts, which both sides hold once it is
            // copied; until then the listing holds no agreed record for the name.
            dest.Record(d.at)->action = acCopyToSource;
            twoWay.copiesBack.push_back(d.at);
            twoWay.agreed.emplace_back(source.Name(k));
            continue;
        }
        rec.action = action;
        addToPlan(*run.copyList, source, k);
    }
    finishTwoWay(entry, run, dest, twoWay);
    keepConflictsOfFacts(session, entry, run);
    session.WriteLog("compare end", 3);
}

void BCompare(RunState& session, const RunOptions& options, int i, EntryRun& run) {
    tslot1& entry = session.BackupSet[i];
    session.WriteLog("bcompare begin", 3);
    if (run.sourceScanIncomplete || run.sourceEmpty || !entry.sourceList || !entry.destList) {
        // Files missing from an incomplete listing, or from a source whose disk looks
        // unmounted, may well be on the source: deleting their backup, or copying an old copy
        // back, could lose data.
        if (run.sourceScanIncomplete || run.sourceEmpty || !entry.sourceList) {
            const char* why = !entry.sourceList          ? "source not scanned"
                              : run.sourceScanIncomplete ? "source scan incomplete"
                                                         : "source holds no file";
            // The scan has reported an incomplete or empty source in a line of its own: this
            // one says what follows from it, and is no second error.
            session.WriteLog(
                std::string(why) + ", nothing deleted or copied back for " + entry.source,
                entry.sourceList ? 3 : 1);
        }
        keepAgreedForUnseen(entry, run);
        session.WriteLog("bcompare end", 3);
        return;
    }
    const Listing& source = *entry.sourceList;
    const Listing& dest = *entry.destList;
    Counterparts match(source, dest, caseRuleFor(entry, run, source), false);
    // A stored listing may hold files that rules made since exclude: they are left alone.
    const ExclusionRules rules = exclusionRulesOf(session.settings, entry, entry.destinationRoot());
    std::vector<int> copiesBack;
    std::vector<std::string> conflicts;
    const int count = dest.Count();
    for (int k = 0; k < count; ++k) {
        if (match.find(k).at >= 0) continue;
        const std::string_view name = dest.Name(k);
        if (rules.excludesListed(name, isFolder(dest, k))) continue;
        if (passedOverOnSource(run, name)) {
            session.WriteLog("keep " + platform::toNativeName(name) +
                                 " on the destination: the source holds a link or special file "
                                 "of that name, which this run passes over",
                             3);
            continue;
        }
        const tfileinfo* agreed = agreedRecordOf(run, name);
        if (agreed && !sameFacts(*agreed, *dest.Record(k))) {
            planConflict(session, entry, run, dest, k,
                         "deleted on the source, changed on the destination since they last agreed",
                         options.BatchMode);
            conflicts.emplace_back(name);
            continue;
        }
        const DestOnly choice = destinationOnlyChoice(session, options, name);
        if (choice == DestOnly::CopyBack) {
            dest.Record(k)->action = acNewToSource;
            copiesBack.push_back(k);
            session.WriteLog("new file on destination " + platform::toNativeName(name), 4);
            ++session.totals.NewCount;
        } else if (choice == DestOnly::Delete) {
            if (!run.deleteList) run.deleteList = std::make_unique<Plan>(dest.collator());
            dest.Record(k)->action = acDelete;
            addToPlan(*run.deleteList, dest, k);
            session.WriteLog("new file on destination to delete " + platform::toNativeName(name),
                             4);
            ++session.totals.DeleteCount;
        }
    }
    addCopiesBack(run.copyList, dest, copiesBack);
    for (const std::string& name : conflicts) keepAgreedRecord(entry, run, name);
    limitDeletions(session, options, entry, run);
    session.WriteLog("bcompare end", 3);
}

}  // namespace dorvan
