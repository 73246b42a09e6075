#include "engine/copier.h"

#include <cerrno>
#include <memory>
#include <vector>

#include "engine/confinement.h"
#include "engine/copy_ahead.h"
#include "engine/kept_versions.h"

#include "platform/access_rights.h"
#include "platform/codepage.h"
#include "platform/error_text.h"
#include "platform/file_facts.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/system_info.h"

namespace dorvan {

namespace {

constexpr uint32_t kStrippedAttr =
    platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem;

// What one CopyOne call works with: the entry's two roots, fixed for the call, each opened
// once for the command (engine/confinement.h).
struct CopyContext {
    CopyContext(RunState& s, tslot1& e, ProgressWindow& l, std::string source, std::string dest)
        : session(s),
          entry(e),
          label(l),
          sourceRoot(std::move(source)),
          destRoot(std::move(dest)) {}

    RunState& session;
    tslot1& entry;
    ProgressWindow& label;
    const std::string sourceRoot;
    const std::string destRoot;

    // The opened root, or nullptr with the errno of opening it (tried again at each call
    // until it opens: the destination may be made meanwhile).
    const platform::ConfinedDir* sourceDir(int& error) const {
        return opened(m_source, sourceRoot, m_sourceError, error);
    }
    const platform::ConfinedDir* destDir(int& error) const {
        return opened(m_dest, destRoot, m_destError, error);
    }

  private:
    const platform::ConfinedDir* opened(const platform::ConfinedDir*& dir, const std::string& root,
                                        int& kept, int& error) const {
        if (!dir) dir = entry.roots.open(root, kept);
        error = dir ? 0 : kept;
        return dir;
    }
    mutable const platform::ConfinedDir* m_source = nullptr;
    mutable const platform::ConfinedDir* m_dest = nullptr;
    mutable int m_sourceError = 0;
    mutable int m_destError = 0;
};

// One planned item with its two native full paths and its path below either root.
struct CopyItem {
    const std::string& name;
    const std::string& key;  // the name's sort key in the plan
    const platform::NameCollator& keyCollator;
    tfileinfo& rec;
    std::string sourcePath;
    std::string destPath;
    std::string relative;  // native, below the root
    bool towardSource;
    bool twin;  // the plan holds a name that differs from this one only in case
};

enum class Outcome { Next, Abort };

void reportError(RunState& s, const std::string& message, const std::string& logLine) {
    if (s.settings.ShowErrors) s.feedback.showMessage(message);
    s.WriteLog(logLine, 1);
}

void showProgress(CopyContext& c, const std::string& name) {
    RunState& s = c.session;
    const int64_t done = int64_t{s.totals.CopiedCount} + s.totals.ErrorCount;
    const int64_t percent = s.CopyTotal > 0 ? done * 100 / s.CopyTotal : 0;
    c.label.setText(std::to_string(percent) + "% - " + platform::toNativeName(name));
    c.label.setProgress(done, s.CopyTotal);
    c.label.setBytes(s.totals.CopiedBytes, s.CopyBytesTotal);
    s.feedback.processMessages();
}

// The folders an item's copy needs, made before the copy and logged when the item's turn
// comes: below the destination root; for a copy back, also below the source root where it
// is missing, so that a file copied back into a folder the source lacks arrives instead of
// failing.
struct FolderSteps {
    int item = -1;             // the plan position these steps were made for
    std::string destFolder;    // empty: the name has no folder part
    int destResult = 0;        // 0 exactly when the folder is there
    std::string destLink;      // for ELOOP: the level below the root that is a link
    std::string sourceFolder;  // empty: no source-side step was needed
    int sourceResult = 0;
    std::string sourceLink;
};

// The destination root, made first where it is missing: a name with a folder part makes
// every missing level of its folder, the root's own included.
const platform::ConfinedDir* destDirMade(const CopyContext& c, int& error) {
    const platform::ConfinedDir* dir = c.destDir(error);
    if (dir || error != ENOENT || platform::makeDirectories(c.destRoot) != 0) return dir;
    return c.destDir(error);
}

// Makes the folder below the root; gives 0 exactly when it is there, and names the link
// that stands in its way for ELOOP.
int makeFolderBelow(const platform::ConfinedDir* root, int rootError, std::string_view folder,
                    std::string& link) {
    if (!root) return rootError;
    const int rc = root->makeFolders(folder);
    if (rc == ELOOP) link = root->linkIn(folder);
    return rc;
}

FolderSteps makeFolders(const CopyContext& c, const CopyItem& item, int position) {
    FolderSteps steps;
    steps.item = position;
    const std::string_view folder = folderBelowRoot(item.relative);
    if (folder.empty()) return steps;
    steps.destFolder = c.destRoot + std::string(folder);
    int error = 0;
    const platform::ConfinedDir* dest = destDirMade(c, error);
    steps.destResult = makeFolderBelow(dest, error, folder, steps.destLink);
    if (!item.towardSource) return steps;
    const platform::ConfinedDir* source = c.sourceDir(error);
    platform::FileFacts facts;
    platform::EntryKind kind = platform::EntryKind::Other;
    platform::OtherKind other = platform::OtherKind::None;
    if (source && source->statEntry(folder, facts, kind, other) == 0 &&
        kind == platform::EntryKind::Directory)
        return steps;
    steps.sourceFolder = c.sourceRoot + std::string(folder);
    steps.sourceResult = makeFolderBelow(source, error, folder, steps.sourceLink);
    return steps;
}

void reportFolder(RunState& s, const std::string& root, const std::string& dir, int result,
                  const std::string& link) {
    if (result == 0) {
        s.WriteLog("create dir " + dir, 3);
    } else if (!link.empty()) {
        const std::string text = linkRefusal(dir, root + link);
        reportError(s, text, text);
    } else {
        reportError(s, "error create \"" + dir + "\"", "error create dir " + dir);
    }
}

void reportFolders(const CopyContext& c, const FolderSteps& steps) {
    if (steps.destFolder.empty()) return;
    reportFolder(c.session, c.destRoot, steps.destFolder, steps.destResult, steps.destLink);
    if (!steps.sourceFolder.empty())
        reportFolder(c.session, c.sourceRoot, steps.sourceFolder, steps.sourceResult,
                     steps.sourceLink);
}

bool folderRefused(const FolderSteps& steps) {
    return !steps.destLink.empty() || !steps.sourceLink.empty();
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
void afterAttempt(CopyContext& c, const CopyItem& item) {
    RunState& s = c.session;
    if (s.settings.NTCopy) {
        const CopySides sides = sidesOf(c, item);
        const int32_t rc = sides.origin && sides.target
                               ? platform::copyAccessRights(*sides.origin, item.relative,
                                                            *sides.target, item.relative)
                               : sides.error;
        if (rc != 0) {
            const std::string text = "Error set access rights to" + item.destPath + "  :" +
                                     platform::systemErrorText(rc);
            reportError(s, text, text);
        }
    }
    int error = 0;
    const platform::ConfinedDir* dest = c.destDir(error);
    if (dest && !s.settings.CheckAttr && (item.rec.attr & kStrippedAttr) != 0)
        dest->setAttributes(item.relative, item.rec.attr & ~kStrippedAttr);
}

const std::string& targetPath(const CopyItem& item) {
    return item.towardSource ? item.sourcePath : item.destPath;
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
    if (sides.target)
        options.keep = keepPlaceFor(c.session, c.entry, *sides.target, item.relative, keepError);
    return options;
}

// The reasons a copy failed that the copy's own error line does not tell.
void reportWhyNotCopied(CopyContext& c, const CopyItem& item, int code, bool keepFailed) {
    RunState& s = c.session;
    const std::string& target = targetPath(item);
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
    s.WriteLog(
        "keep version " + targetPath(item) + " as " + keptPath(s, targetRoot(c, item), keptAs), 2);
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
        code = platform::copyFileReplacing(*sides.origin, item.relative, *sides.target,
                                           item.relative, options, result);
    }
    afterAttempt(c, item);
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
    std::string link = sides.origin ? sides.origin->linkIn(item.relative) : std::string();
    if (!link.empty()) {
        c.session.WriteLog(linkRefusal(originRoot + item.relative, originRoot + link), 1);
        return;
    }
    if (namedBefore || !sides.target) return;
    link = sides.target->linkIn(folderBelowRoot(item.relative));
    if (!link.empty())
        c.session.WriteLog(linkRefusal(targetRoot + item.relative, targetRoot + link), 1);
}

// The copied file goes into destList as a fresh record: the plan may still point at the
// one it replaces. A copy back to the source leaves the destination file as it was, so a
// record that destList holds for it already still describes it; replacing it with the
// source's old facts would make the next run copy the file yet again.
void recordCopy(tslot1& entry, const CopyItem& item, int64_t bytes) {
    if (item.towardSource && entry.destList && entry.destList->IndexOf(item.name) >= 0) return;
    if (!entry.destList) entry.destList = std::make_unique<Listing>();
    auto rec = std::make_unique<tfileinfo>();
    rec->time = item.rec.time;
    rec->size = item.rec.size;
    rec->attr = item.rec.attr;
    rec->realSize = bytes;
    // The plan's sort key serves where both lists collate alike: no collation per copy.
    // Twins are each a file of their own on the destination.
    entry.destList->addWithKeyOf(item.name, item.key, item.keyCollator, std::move(rec),
                                 item.twin ? EqualNames::KeepTwins : EqualNames::Fold);
}

void countFailure(RunState& s, const CopyItem& item, int code, bool diskFull) {
    s.WriteLog("error copy file " + item.sourcePath + " to " + item.destPath + " (" +
                   std::to_string(code) + ")",
               1);
    ++s.totals.ErrorCount;
    if (diskFull) ++s.DiskFullCount;
}

bool asksAboutDiskFull(const RunState& s, int code) {
    const int32_t n = s.DiskFullCount;
    return platform::isDiskFull(code) && s.settings.CheckFree && (n == 1 || n == 2 || n % 4 == 0);
}

void countCopy(CopyContext& c, const CopyItem& item, int64_t bytes) {
    RunState& s = c.session;
    s.WriteLog("copy file " + item.sourcePath + " to " + item.destPath, 2);
    ++s.totals.CopiedCount;
    s.totals.CopiedBytes += bytes;
    recordCopy(c.entry, item, bytes);
}

// Copies the item, one attempt after another while the disk-full question says Retry.
Outcome copyItem(CopyContext& c, const CopyItem& item, const FolderSteps& steps) {
    RunState& s = c.session;
    for (;;) {
        platform::CopyResult result;
        const int code = attemptCopy(c, item, result);
        if (code == 0) {
            countKept(c, item, result.keptAs);
            countCopy(c, item, result.bytes);
            return Outcome::Next;
        }
        if (code == ELOOP) reportLinkInTheWay(c, item, folderRefused(steps));
        reportWhyNotCopied(c, item, code, result.keepFailed);
        if (!asksAboutDiskFull(s, code)) {
            countFailure(s, item, code, platform::isDiskFull(code));
            return Outcome::Next;
        }
        const Answer answer =
            s.feedback.confirm("Not enought room to copy " + item.name + " to " + c.destRoot,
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

// Copies prepared at most this many items ahead per worker.
constexpr unsigned kAheadPerWorker = 4;

CopyItem itemAt(const CopyContext& c, const Plan& plan, int k) {
    const std::string& name = plan.Name(k);
    tfileinfo& rec = *plan.Record(k);
    return CopyItem{name,
                    plan.Key(k),
                    plan.collator(),
                    rec,
                    platform::joinNative(c.sourceRoot, name),
                    platform::joinNative(c.destRoot, name),
                    belowRoot(name),
                    copiesTowardSource(rec.action),
                    plan.hasTwin(k)};
}

// The first attempt at an item, with the copy made ahead and put in place: then what
// follows every attempt. Gives false, with nothing reported, when the copy could not be
// made or put in place: the caller then copies the item again the usual way.
bool placedAhead(CopyContext& c, const CopyItem& item, CopyAhead::Outcome outcome) {
    if (!outcome.placed) return false;
    afterAttempt(c, item);
    countKept(c, item, outcome.keptAs);
    countCopy(c, item, outcome.bytes);
    return true;
}

}  // namespace

void CopyOne(RunState& session, int i, ProgressWindow& label) {
    session.feedback.processMessages();
    tslot1& entry = session.BackupSet[i];
    CopyContext c{session, entry, label, entry.sourceRoot(), entry.destinationRoot()};
    if (!entry.copyList) return;
    const Plan& plan = *entry.copyList;
    const int count = plan.Count();
    // A destination folder that is not there (a first backup, a new disk) is made before
    // anything is copied into it, as the folders below it are: its own files would fail.
    int rootError = 0;
    if (count > 0 && !c.destDir(rootError) && rootError == ENOENT)
        reportFolder(session, c.destRoot, c.destRoot, destDirMade(c, rootError) ? 0 : rootError,
                     std::string());
    // The items are copied ahead on worker threads, each with its folders made first, and
    // put in place in plan order; here they are logged and counted in that order as if each
    // was copied only now. A copy made ahead that failed is not reported: nothing after it
    // has been put in place, every later copy made ahead is dropped, and the item is copied
    // again here the usual way, so that the failure, the disk-full question and its Retry
    // meet the disk as they would had the files been copied one after the other.
    const unsigned workers = platform::helperThreadCount();
    const int window = static_cast<int>(workers * kAheadPerWorker);
    CopyAhead ahead(workers);
    std::vector<FolderSteps> steps(static_cast<size_t>(window) + 1);
    int next = 0;  // the first item not asked for
    for (int k = 0; k < count; ++k) {
        for (; next < count && next <= k + window; ++next) {
            const CopyItem item = itemAt(c, plan, next);
            FolderSteps made = makeFolders(c, item, next);
            FolderSteps& slot = steps[static_cast<size_t>(next) % steps.size()];
            // Asked for again after a drop: made again to be sure, reported as first made.
            if (slot.item != next) slot = std::move(made);
            const CopySides sides = sidesOf(c, item);
            int keepError = 0;
            const platform::CopyOptions options = optionsFor(c, item, sides, keepError);
            // No place to keep the replaced file: the copy is left to fail, and the item to be
            // copied again below, where the failure is reported.
            ahead.submit(keepError != 0 ? nullptr : sides.origin, item.relative, sides.target,
                         item.relative, options);
        }
        const CopyItem item = itemAt(c, plan, k);
        if (session.settings.ShowProgress) showProgress(c, item.name);
        const FolderSteps& itemSteps = steps[static_cast<size_t>(k) % steps.size()];
        reportFolders(c, itemSteps);
        if (placedAhead(c, item, ahead.takeOldest())) continue;
        ahead.discardAll();
        next = k + 1;
        if (copyItem(c, item, itemSteps) == Outcome::Abort) return;
    }
}

int32_t CopyAccessRights(const std::string& from, const std::string& to) {
    return platform::copyAccessRights(from, to);
}

std::string ToOem(std::string_view text) {
    return platform::ansiToOem(text);
}

}  // namespace dorvan
