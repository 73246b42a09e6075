#include "engine/copier.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/confinement.h"
#include "engine/copy_ahead.h"
#include "engine/copy_context.h"
#include "engine/copy_folders.h"
#include "engine/kept_versions.h"
#include "engine/kind_change.h"
#include "engine/old_spelling.h"

#include "platform/access_rights.h"
#include "platform/error_text.h"
#include "platform/file_facts.h"
#include "platform/file_ops.h"
#include "platform/hard_link.h"
#include "platform/paths.h"
#include "platform/system_info.h"

namespace dorvan {

namespace {

constexpr uint32_t kStrippedAttr =
    platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem;

enum class Outcome { Next, Abort };

// How often the progress moves while the loop waits for a copy made ahead.
constexpr std::chrono::milliseconds kProgressInterval{100};

void reportError(RunState& s, const std::string& message, const std::string& logLine) {
    if (s.settings.ShowErrors) s.feedback.showMessage(message);
    s.WriteLog(logLine, 1);
}

void showProgress(CopyContext& c, std::string_view name) {
    RunState& s = c.session;
    const int64_t done = int64_t{s.totals.CopiedCount} + s.totals.ErrorCount;
    const int64_t percent = s.CopyTotal > 0 ? done * 100 / s.CopyTotal : 0;
    c.label.setText(std::to_string(percent) + "% - " + platform::toNativeName(name));
    c.label.setProgress(done, s.CopyTotal);
    c.label.setBytes(s.totals.CopiedBytes, s.CopyBytesTotal);
    s.feedback.processMessages();
}

// The roots a copy reads below and writes below, in its direction.
struct CopySides {
    const platform::ConfinedDir* origin = nullptr;
    const platform::ConfinedDir* target = nullptr;
    int error = 0;  // of the root that could not be opened
};

CopySides sidesOf(const CopyContext& c, const CopyItem& item) {
    int sourceError = 0, destError = 0;
    const platform::ConfinedDir* source = c.sourceDir(sourceError);
    const platform::ConfinedDir* dest = c.destDir(destError);
    CopySides sides;
    sides.origin = item.towardSource ? dest : source;
    sides.target = item.towardSource ? source : dest;
    const int originError = item.towardSource ? destError : sourceError;
    const int targetError = item.towardSource ? sourceError : destError;
    sides.error = sides.origin ? targetError : originError;
    return sides;
}

// What follows every attempt, whether or not the copy succeeded: the rights and the
// attribute stripping, when asked. Both reach the files by descriptor below their roots,
// so a link standing where the copy should be is left alone with its target.
// A link has no rights or attributes of its own to copy or strip. Gives whether the rights
// were copied.
bool afterAttempt(CopyContext& c, const CopyItem& item) {
    RunState& s = c.session;
    if (item.kind == ItemKind::Link) return false;
    bool rightsCopied = false;
    if (s.settings.NTCopy) {
        const CopySides sides = sidesOf(c, item);
        const int32_t rc = sides.origin && sides.target
                               ? platform::copyAccessRights(*sides.origin, item.originRelative(),
                                                            *sides.target, item.targetRelative())
                               : sides.error;
        if (rc != 0) {
            const std::string text = "Error set access rights to" + item.destPath + "  :" +
                                     platform::systemErrorText(rc);
            reportError(s, text, text);
        }
        rightsCopied = rc == 0;
    }
    int error = 0;
    const platform::ConfinedDir* dest = c.destDir(error);
    if (dest && !s.settings.CheckAttr && (item.rec.attr & kStrippedAttr) != 0)
        dest->setAttributes(item.destRelative, item.rec.attr & ~kStrippedAttr);
    return rightsCopied;
}

// A set-user-ID or set-group-ID bit the copy was made without: the rights copied with
// NTCopy bring it back together with the owner and group it belongs to; otherwise it stays
// off, and the log says so.
void reportSetIdCleared(CopyContext& c, const CopyItem& item, bool cleared, bool rightsCopied) {
    if (!cleared || rightsCopied) return;
    c.session.WriteLog("clear set-user-ID and set-group-ID bits of " + item.targetPath() +
                           ": the copy does not keep the owner or group of " + item.originPath(),
                       3);
}

const std::string& targetRoot(const CopyContext& c, const CopyItem& item) {
    return item.towardSource ? c.sourceRoot : c.destRoot;
}

// What the copy does beside copying: the read-back when Verify is on, and with Versions on
// the keeping of the file it replaces, below the root it is copied to. keepError: Versions
// is on and there is no place to keep it.
platform::CopyOptions optionsFor(CopyContext& c, const CopyItem& item, const CopySides& sides,
                                 int& keepError) {
    platform::CopyOptions options;
    options.verify = c.session.settings.Verify;
    keepError = 0;
    if (sides.target) options.keep = keepPlaceFor(c.session, *sides.target, item.targetRelative());
    options.link = item.kind == ItemKind::Link;
    options.noClone = &c.noClone[item.towardSource ? 1 : 0];
    return options;
}

// The reasons a copy failed that the copy's own error line does not tell.
void reportWhyNotCopied(CopyContext& c, const CopyItem& item, int code, bool keepFailed) {
    RunState& s = c.session;
    const std::string& target = item.targetPath();
    if (keepFailed) {
        s.WriteLog("error keep version " + target + " in " +
                       versionsFolderOf(s.settings, targetRoot(c, item)) + " (" +
                       platform::systemErrorText(code) + "), the file stays as it was",
                   1);
    } else if (code == EIO && s.settings.Verify) {
        s.WriteLog("error verify " + target + ": the copy does not read back as " +
                       (item.towardSource ? item.destPath : item.sourcePath) +
                       ", the file stays as it was",
                   1);
    }
}

void countKept(CopyContext& c, const CopyItem& item, const std::string& keptAs) {
    if (keptAs.empty()) return;
    RunState& s = c.session;
    ++s.totals.VersionsKept;
    s.WriteLog("keep version " + item.targetPath() + " as " + keptPath(targetRoot(c, item), keptAs),
               2);
    int error = 0;
    if (const platform::ConfinedDir* root = c.dir(item.towardSource, error))
        markRunFolder(s, *root);
}

// Copies the data and, when asked, the rights and the attribute stripping; gives 0 or the
// copy's error code, and what the copy did beside copying.
int attemptCopy(CopyContext& c, const CopyItem& item, platform::CopyResult& result) {
    const CopySides sides = sidesOf(c, item);
    int keepError = 0;
    const platform::CopyOptions options = optionsFor(c, item, sides, keepError);
    result = platform::CopyResult{};
    int code = sides.error;
    if (keepError != 0) {
        code = keepError;
        result.keepFailed = true;
    } else if (sides.origin && sides.target) {
        code = platform::copyFileReplacing(*sides.origin, item.originRelative(), *sides.target,
                                           item.targetRelative(), options, result);
    }
    const bool rightsCopied = afterAttempt(c, item);
    if (code == 0) reportSetIdCleared(c, item, result.setIdCleared, rightsCopied);
    return code;
}

// A copy refused because a link stands in its way: the line that names it. A link in the
// file copied from (a source swapped for a link since the scan) or in its folders is named
// here; one in the target's folders was named by the folder step already, unless it came
// after it.
void reportLinkInTheWay(const CopyContext& c, const CopyItem& item, bool namedBefore) {
    const CopySides sides = sidesOf(c, item);
    const std::string& originRoot = item.towardSource ? c.destRoot : c.sourceRoot;
    const std::string& targetRoot = item.towardSource ? c.sourceRoot : c.destRoot;
    const std::string& origin = item.originRelative();
    const std::string& target = item.targetRelative();
    // A link copied as a link is no link in the way; one in its folders is.
    const std::string_view checked = item.kind == ItemKind::Link ? folderBelowRoot(origin) : origin;
    std::string link = sides.origin ? sides.origin->linkIn(checked) : std::string();
    if (!link.empty()) {
        c.session.WriteLog(linkRefusal(originRoot + origin, originRoot + link), 1);
        return;
    }
    if (namedBefore || !sides.target) return;
    link = sides.target->linkIn(folderBelowRoot(target));
    if (!link.empty()) c.session.WriteLog(linkRefusal(targetRoot + target, targetRoot + link), 1);
}

// Whether destList already describes the destination file a copy back came from: a copy
// back leaves it as it was, so its record stays, unless the plan carries the destination's
// own facts while destList keeps the last agreed record until the copy is made
// (engine/agreed_state.h). Replacing the record with the source's old facts would make the
// next run copy the file yet again.
bool copiedBackAsListed(const tslot1& entry, const CopyItem& item) {
    const int at = entry.destList ? entry.destList->IndexOf(item.name) : -1;
    if (at < 0) return false;
    if (entry.destList->Record(at) == &item.rec) return true;
    const int own = entry.sourceList ? entry.sourceList->IndexOf(item.name) : -1;
    return own >= 0 && entry.sourceList->Record(own) == &item.rec;
}

// The copied file goes into destList as a fresh record: the plan may still point at the
// one it replaces.
void recordCopy(CopyContext& c, const CopyItem& item, int64_t bytes) {
    tslot1& entry = c.entry;
    if (item.towardSource && copiedBackAsListed(entry, item)) return;
    if (!entry.destList) entry.destList = std::make_unique<Listing>();
    auto rec = std::make_unique<tfileinfo>();
    rec->time = item.rec.time;
    rec->size = item.rec.size;
    rec->attr = item.rec.attr;
    rec->realSize = bytes;
    // The plan's sort key serves where both lists collate alike: no collation per copy.
    // Twins are each a file of their own on the destination; any other file now has the
    // source's spelling there, unless the copy went to the other destination, whose files
    // destList does not describe.
    const EqualNames equal = item.twin              ? EqualNames::KeepTwins
                             : c.toOtherDestination ? EqualNames::Fold
                                                    : EqualNames::Respell;
    entry.destList->addWithKeyOf(item.name, item.key, item.keyCollator, std::move(rec), equal);
}

const char* kindWord(const CopyItem& item) {
    switch (item.kind) {
        case ItemKind::Link:
            return "link ";
        case ItemKind::Folder:
            return "folder ";
        case ItemKind::File:
            break;
    }
    return "file ";
}

// told: the cause has a line of its own already (a folder that could not be made), so the
// file's line is no second error line; the file still counts as failed.
void countFailure(RunState& s, const CopyItem& item, int code, bool diskFull, bool told = false) {
    s.WriteLog(std::string("error copy ") + kindWord(item) + item.sourcePath + " to " +
                   item.destPath + " (" + platform::systemErrorText(code) + ")",
               told ? 3 : 1);
    ++s.totals.ErrorCount;
    if (diskFull) ++s.DiskFullCount;
}

bool asksAboutDiskFull(const RunState& s, int code) {
    const int32_t n = s.DiskFullCount;
    return platform::isDiskFull(code) && s.settings.CheckFree && (n == 1 || n == 2 || n % 4 == 0);
}

void countCopy(CopyContext& c, const CopyItem& item, int64_t bytes) {
    RunState& s = c.session;
    s.WriteLog(std::string("copy ") + kindWord(item) + item.sourcePath + " to " + item.destPath, 2);
    ++s.totals.CopiedCount;
    s.totals.CopiedBytes += bytes;
    recordCopy(c, item, bytes);
}

// A copy in place: its folder was written into, and a file whose backup had another
// spelling leaves no stale copy under the old one.
void afterPlaced(CopyContext& c, CopyFolders& folders, const CopyItem& item) {
    folders.wrote(item);
    if (c.links && !item.towardSource) c.links->placed(item.name, item.destRelative);
    if (!item.towardSource && !item.twin) doAwayWithOldSpelling(c, item);
}

// Copies the item, one attempt after another while the disk-full question says Retry.
Outcome copyItem(CopyContext& c, CopyFolders& folders, const CopyItem& item,
                 const CopyFolders::Step& step) {
    RunState& s = c.session;
    bool madeRoom = false;
    for (;;) {
        platform::CopyResult result;
        const int code = attemptCopy(c, item, result);
        if (code == 0) {
            afterPlaced(c, folders, item);
            countKept(c, item, result.keptAs);
            countCopy(c, item, result.bytes);
            return Outcome::Next;
        }
        // A folder of the backup where the source has a file or link now.
        if (!madeRoom && !item.towardSource && takeAwayFolderFor(c, item.name, code)) {
            madeRoom = true;
            continue;
        }
        if (code == ELOOP) reportLinkInTheWay(c, item, step.refused());
        reportWhyNotCopied(c, item, code, result.keepFailed);
        if (!asksAboutDiskFull(s, code)) {
            const bool folderFailed =
                !step.refused() && (step.destResult != 0 || step.sourceResult != 0);
            countFailure(s, item, code, platform::isDiskFull(code), folderFailed);
            return Outcome::Next;
        }
        const Answer answer = s.feedback.confirm(
            "Not enough room to copy " + std::string(item.name) + " to " + c.destRoot,
            Buttons::AbortRetryIgnore);
        if (answer == Answer::Retry) continue;
        if (answer == Answer::Abort) {
            countFailure(s, item, code, false);
            s.DiskFullCount = -1;
            return Outcome::Abort;
        }
        // Ignore, and a question closed without a choice: the file is reported, not dropped.
        countFailure(s, item, code, true);
        return Outcome::Next;
    }
}

// A folder record (an empty folder of the other side): the folder made at its turn.
void copyFolderItem(CopyContext& c, CopyFolders& folders, const CopyItem& item) {
    const int rc = folders.makeFolderItem(item);
    if (rc == 0) {
        countCopy(c, item, 0);
    } else {
        countFailure(c.session, item, rc, platform::isDiskFull(rc));
    }
}

// A file whose facts alone changed (its time and size are its backup's): they are carried
// to the backup, whose data stays. Gives false, with nothing reported, where that could not
// be done (the backup gone, or of another kind): the file is then copied the usual way.
bool factsOnly(const CopyItem& item) {
    return item.rec.action == acAttrChanged && item.kind == ItemKind::File;
}

bool carriedFacts(CopyContext& c, const CopyItem& item) {
    RunState& s = c.session;
    const CopySides sides = sidesOf(c, item);
    if (!sides.origin || !sides.target) return false;
    bool setIdCleared = false;
    const int rc = s.settings.NTCopy
                       ? platform::copyAccessRights(*sides.origin, item.originRelative(),
                                                    *sides.target, item.targetRelative())
                       : platform::copyModeBits(*sides.origin, item.originRelative(), *sides.target,
                                                item.targetRelative(), setIdCleared);
    if (rc != 0) return false;
    s.WriteLog("copy rights of file " + item.originPath() + " to " + item.targetPath(), 2);
    reportSetIdCleared(c, item, setIdCleared, false);
    ++s.totals.CopiedCount;
    recordCopy(c, item, item.rec.displaySize());
    return true;
}

// The folders holding listed items whose facts may have changed (engine/facts_watch.h): the
// backup's folder gets the mode bits, or with NTCopy the rights, of the source's.
void carryFolderFacts(CopyContext& c) {
    RunState& s = c.session;
    int error = 0;
    const platform::ConfinedDir* from = c.sourceDir(error);
    const platform::ConfinedDir* to = c.destDir(error);
    if (!from || !to || c.entry.single) return;
    for (const std::string& name : c.run.changedFolders) {
        const std::string relative = belowRoot(name);
        bool differ = false;
        if (platform::rightsDiffer(*from, relative, *to, relative, s.settings.NTCopy, differ) !=
                0 ||
            !differ)
            continue;
        bool setIdCleared = false;
        const int rc = s.settings.NTCopy
                           ? platform::copyAccessRights(*from, relative, *to, relative)
                           : platform::copyModeBits(*from, relative, *to, relative, setIdCleared);
        const std::string path = platform::joinNative(c.destRoot, name);
        if (rc != 0) {
            s.WriteLog("error copy rights of folder " + platform::joinNative(c.sourceRoot, name) +
                           " to " + path + " (" + platform::systemErrorText(rc) + ")",
                       1);
            ++s.totals.ErrorCount;
            continue;
        }
        s.WriteLog(
            "copy rights of folder " + platform::joinNative(c.sourceRoot, name) + " to " + path, 2);
    }
}

// A file with more than one name on the source, of which one has its backup already: the
// item's backup is made another name of that backup, not a copy (engine/hard_links.h). Gives
// false, with nothing reported, where it could not be (a file system without such names):
// the file is then copied the usual way.
bool linked(const CopyContext& c, const CopyItem& item) {
    return c.links && !item.towardSource && item.kind == ItemKind::File &&
           c.links->grouped(item.name);
}

bool linkedInstead(CopyContext& c, CopyFolders& folders, const CopyItem& item) {
    const std::string* backup = c.links->backupFor(item.name);
    int error = 0;
    const platform::ConfinedDir* dest = c.destDir(error);
    if (!backup || !dest || *backup == item.destRelative) return false;
    const platform::KeepPlace keep = keepPlaceFor(c.session, *dest, item.destRelative);
    std::string keptAs;
    if (platform::linkBeneath(*dest, *backup, item.destRelative, keep, keptAs) != 0) return false;
    RunState& s = c.session;
    folders.wrote(item);
    countKept(c, item, keptAs);
    s.WriteLog("link file " + item.destPath + " to " + platform::joinNative(c.destRoot, *backup) +
                   ", as " + item.sourcePath + " is a name of the same file",
               2);
    // Its data is counted once, with the copy it is a name of.
    ++s.totals.CopiedCount;
    recordCopy(c, item, item.rec.displaySize());
    return true;
}

// Copies prepared at most this many items ahead per worker.
constexpr unsigned kAheadPerWorker = 8;

ItemKind kindOf(const tfileinfo& rec) {
    if (rec.isLink()) return ItemKind::Link;
    if (rec.isFolder()) return ItemKind::Folder;
    return ItemKind::File;
}

CopyItem itemAt(const CopyContext& c, const Plan& plan, int k) {
    const std::string_view name = plan.Name(k);
    tfileinfo& rec = *plan.Record(k);
    const bool towardSource = copiesTowardSource(rec.action);
    // A source file copied back over its destination copy: that copy's spelling there.
    const std::string_view destName =
        rec.action == acCopyToSource ? destinationSpelling(c.entry, plan, k) : name;
    return CopyItem{name,
                    plan.Key(k),
                    plan.collator(),
                    rec,
                    platform::joinNative(c.sourceRoot, name),
                    platform::joinNative(c.destRoot, destName),
                    belowRoot(name),
                    belowRoot(destName),
                    towardSource,
                    plan.hasTwin(k) || (!towardSource && sourceHoldsTwinOf(c.entry, plan, k)),
                    kindOf(rec)};
}

// The first attempt at an item, with the copy made ahead and put in place: then what
// follows every attempt. Gives false, with nothing reported, when the copy could not be
// made or put in place: the caller then copies the item again the usual way.
bool placedAhead(CopyContext& c, CopyFolders& folders, const CopyItem& item,
                 CopyAhead::Outcome outcome) {
    if (!outcome.placed) return false;
    afterPlaced(c, folders, item);
    reportSetIdCleared(c, item, outcome.setIdCleared, afterAttempt(c, item));
    countKept(c, item, outcome.keptAs);
    countCopy(c, item, outcome.bytes);
    return true;
}

// Asks for the copies of the items from next on, up to limit, while their folders are
// there: an item whose folder is still to be made, and a folder record, wait for their
// turn, so that folders are made in plan order.
void submitAhead(CopyContext& c, const Plan& plan, CopyFolders& folders, CopyAhead& ahead,
                 int& next, int limit) {
    const int first = next;
    for (; next < plan.Count() && next <= limit; ++next) {
        const CopyItem item = itemAt(c, plan, next);
        if (item.kind == ItemKind::Folder || factsOnly(item) || linked(c, item) ||
            !folders.ready(item))
            break;
        const CopySides sides = sidesOf(c, item);
        int keepError = 0;
        const platform::CopyOptions options = optionsFor(c, item, sides, keepError);
        // No place to keep the replaced file: the copy is left to fail, and the item to be
        // copied again at its turn, where the failure is reported.
        ahead.submit(keepError != 0 ? nullptr : sides.origin, item.originRelative(), sides.target,
                     item.targetRelative(), options);
    }
    if (next > first) ahead.wakeWorkers();
}

// A run that stops: the copies made ahead from item k on that are in place already are
// taken as copied, in plan order; nothing more is placed.
void takePlacedAhead(CopyContext& c, const Plan& plan, CopyFolders& folders, CopyAhead& ahead,
                     int k) {
    const int placed = ahead.stopPlacing();
    for (int taken = 0; taken < placed; ++taken, ++k)
        placedAhead(c, folders, itemAt(c, plan, k), ahead.takeOldest());
}

}  // namespace

void CopyOne(RunState& session, int i, EntryRun& run, ProgressWindow& label, CopyTarget target) {
    session.feedback.processMessages();
    tslot1& entry = session.BackupSet[i];
    const bool other = target == CopyTarget::OtherDestination;
    CopyContext c{session,
                  entry,
                  run,
                  label,
                  entry.sourceRoot(),
                  other ? entry.otherDestinationRoot() : entry.destinationRoot(),
                  other};
    if (!run.copyList) {
        carryFolderFacts(c);
        return;
    }
    const Plan& plan = *run.copyList;
    const int count = plan.Count();
    CopyFolders folders(c);
    // A destination folder that is not there (a first backup, a new disk) is made before
    // anything is copied into it: its own files would fail.
    // One that cannot be made (the disk not mounted under its mount point) is one error,
    // told once: no item is tried.
    if (count > 0 && !folders.destinationRoot()) return;
    // The items are copied ahead on worker threads and put in place in plan order; here
    // they are logged and counted in that order as if each was copied only now. A copy made
    // ahead that failed is not reported: nothing after it has been put in place, every later
    // copy made ahead is dropped, and the item is copied again here the usual way, so that
    // the failure, the disk-full question and its Retry meet the disk as they would had the
    // files been copied one after the other.
    LinkGroups links(run.linkedNames, entry, plan);
    if (!links.empty() && !c.toOtherDestination) c.links = &links;
    const unsigned workers = platform::helperThreadCount();
    const int window = static_cast<int>(workers * kAheadPerWorker);
    CopyAhead ahead(workers);
    // While a large file is copied ahead, its bytes move the progress as they go.
    if (session.settings.ShowProgress)
        ahead.whileWaiting(
            [&] {
                const int64_t done = session.totals.CopiedBytes + ahead.bytesNotTaken();
                label.setBytes(std::min(done, session.CopyBytesTotal), session.CopyBytesTotal);
                session.feedback.processMessages();
            },
            kProgressInterval);
    int next = 0;  // the first item not asked for
    for (int k = 0; k < count; ++k) {
        // Stopped between two files: the copies already put in place are counted and listed
        // as copied, and those made ahead but not placed go with their temporary files.
        if (session.feedback.stopRequested()) {
            if (next > k) takePlacedAhead(c, plan, folders, ahead, k);
            break;
        }
        // Topped up once half the window is taken, so that the workers are woken once for
        // many copies.
        if (next - k <= window / 2) submitAhead(c, plan, folders, ahead, next, k + window);
        const CopyItem item = itemAt(c, plan, k);
        if (session.settings.ShowProgress) showProgress(c, item.name);
        const CopyFolders::Step step = folders.stepFor(item);
        if (item.kind == ItemKind::Folder) {
            copyFolderItem(c, folders, item);
            next = k + 1;
            continue;
        }
        if ((factsOnly(item) && carriedFacts(c, item)) ||
            (linked(c, item) && linkedInstead(c, folders, item))) {
            next = k + 1;
            continue;
        }
        // Its folders made only now: it goes ahead with those that follow it.
        if (next == k) submitAhead(c, plan, folders, ahead, next, k + window);
        if (next > k) {
            if (placedAhead(c, folders, item, ahead.takeOldest())) continue;
            ahead.discardAll();
        }
        next = k + 1;
        if (copyItem(c, folders, item, step) == Outcome::Abort) break;
    }
    if (!session.feedback.stopRequested() && session.DiskFullCount != -1) carryFolderFacts(c);
    folders.finish();
}

}  // namespace dorvan
