#include "engine/copier.h"

#include <memory>
#include <vector>

#include "engine/copy_ahead.h"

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

// What one CopyOne call works with: the entry's two roots, fixed for the call.
struct CopyContext {
    RunState& session;
    tslot1& entry;
    ProgressWindow& label;
    std::string sourceRoot;
    std::string destRoot;
};

// One planned item with its two native full paths.
struct CopyItem {
    const std::string& name;
    const std::string& key;  // the name's sort key in the plan
    const platform::NameCollator& keyCollator;
    tfileinfo& rec;
    std::string sourcePath;
    std::string destPath;
    bool towardSource;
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
    c.label.setText(std::to_string(percent) + "% - " + name);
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
    int destResult = 0;        // makeDirectories: 0 exactly when the folder is there
    std::string sourceFolder;  // empty: no source-side step was needed
    int sourceResult = 0;
};

FolderSteps makeFolders(const CopyContext& c, const CopyItem& item, int position) {
    FolderSteps steps;
    steps.item = position;
    const size_t last = item.name.rfind(platform::kNameSep);
    if (last == std::string::npos) return steps;
    const std::string folder = item.name.substr(0, last);
    steps.destFolder = platform::joinNative(c.destRoot, folder);
    steps.destResult = platform::makeDirectories(steps.destFolder);
    if (!item.towardSource) return steps;
    std::string sourceDir = platform::joinNative(c.sourceRoot, folder);
    if (platform::directoryExists(sourceDir)) return steps;
    steps.sourceFolder = std::move(sourceDir);
    steps.sourceResult = platform::makeDirectories(steps.sourceFolder);
    return steps;
}

void reportFolder(RunState& s, const std::string& dir, int result) {
    if (result == 0) {
        s.WriteLog("create dir " + dir, 3);
    } else {
        reportError(s, "error create \"" + dir + "\"", "error create dir " + dir);
    }
}

void reportFolders(RunState& s, const FolderSteps& steps) {
    if (steps.destFolder.empty()) return;
    reportFolder(s, steps.destFolder, steps.destResult);
    if (!steps.sourceFolder.empty()) reportFolder(s, steps.sourceFolder, steps.sourceResult);
}

const std::string& copyOrigin(const CopyItem& item) {
    return item.towardSource ? item.destPath : item.sourcePath;
}
const std::string& copyTarget(const CopyItem& item) {
    return item.towardSource ? item.sourcePath : item.destPath;
}

// What follows every attempt, whether or not the copy succeeded: the rights and the
// attribute stripping, when asked.
void afterAttempt(CopyContext& c, const CopyItem& item) {
    RunState& s = c.session;
    if (s.settings.NTCopy) {
        if (const int32_t rc = CopyAccessRights(copyOrigin(item), copyTarget(item)); rc != 0) {
            const std::string text = "Error set access rights to" + item.destPath + "  :" +
                                     platform::systemErrorText(rc);
            reportError(s, text, text);
        }
    }
    if (!s.settings.CheckAttr && (item.rec.attr & kStrippedAttr) != 0)
        platform::setAttributes(item.destPath, item.rec.attr & ~kStrippedAttr);
}

// Copies the data and, when asked, the rights and the attribute stripping; gives 0 or the
// copy's error code.
int attemptCopy(CopyContext& c, const CopyItem& item, int64_t& bytes) {
    const int code = platform::copyFileReplacing(copyOrigin(item), copyTarget(item), bytes);
    afterAttempt(c, item);
    return code;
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
    entry.destList->addWithKeyOf(item.name, item.key, item.keyCollator, std::move(rec));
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
Outcome copyItem(CopyContext& c, const CopyItem& item) {
    RunState& s = c.session;
    for (;;) {
        int64_t bytes = 0;
        const int code = attemptCopy(c, item, bytes);
        if (code == 0) {
            countCopy(c, item, bytes);
            return Outcome::Next;
        }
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
                    copiesTowardSource(rec.action)};
}

// The first attempt at an item, with the copy made ahead and put in place: then what
// follows every attempt. Gives false, with nothing reported, when the copy could not be
// made or put in place: the caller then copies the item again the usual way.
bool placedAhead(CopyContext& c, const CopyItem& item, CopyAhead::Outcome outcome) {
    if (!outcome.placed) return false;
    afterAttempt(c, item);
    countCopy(c, item, outcome.bytes);
    return true;
}

}  // namespace

void CopyOne(RunState& session, int i, ProgressWindow& label) {
    session.feedback.processMessages();
    tslot1& entry = session.BackupSet[i];
    CopyContext c{session, entry, label,
                  entry.single ? platform::directoryPart(entry.source) : entry.source,
                  entry.single ? platform::directoryPart(entry.destination) : entry.destination};
    if (!entry.copyList) return;
    const Plan& plan = *entry.copyList;
    const int count = plan.Count();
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
            ahead.submit(copyOrigin(item), copyTarget(item));
        }
        const CopyItem item = itemAt(c, plan, k);
        if (session.settings.ShowProgress) showProgress(c, item.name);
        reportFolders(session, steps[static_cast<size_t>(k) % steps.size()]);
        if (placedAhead(c, item, ahead.takeOldest())) continue;
        ahead.discardAll();
        next = k + 1;
        if (copyItem(c, item) == Outcome::Abort) return;
    }
}

int32_t CopyAccessRights(const std::string& from, const std::string& to) {
    return platform::copyAccessRights(from, to);
}

std::string ToOem(std::string_view text) {
    return platform::ansiToOem(text);
}

}  // namespace dorvan
