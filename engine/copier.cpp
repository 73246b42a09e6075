#include "engine/copier.h"

#include <memory>

#include "platform/access_rights.h"
#include "platform/codepage.h"
#include "platform/error_text.h"
#include "platform/file_info.h"
#include "platform/file_ops.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

constexpr uint32_t kStrippedAttr =
    platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem;

// What one CopyOne call works with: the entry's two roots, fixed for the call.
struct CopyContext {
    Session& session;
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

void reportError(Session& s, const std::string& message, const std::string& logLine) {
    if (s.settings.ShowErrors) s.port.showMessage(message);
    s.WriteLog(logLine, 1);
}

void showProgress(CopyContext& c, const std::string& name) {
    Session& s = c.session;
    const int64_t done = int64_t{s.totals.CopiedCount} + s.totals.ErrorCount;
    const int64_t percent = s.CopyTotal > 0 ? done * 100 / s.CopyTotal : 0;
    c.label.setText(std::to_string(percent) + "% - " + name);
    c.label.setProgress(done, s.CopyTotal);
    s.port.processMessages();
}

// Makes the directory and its missing parents; logs whether it is there now.
void ensureDirectory(Session& s, const std::string& dir) {
    // makeDirectories gives 0 exactly when the directory is there afterwards.
    if (platform::makeDirectories(dir) == 0) {
        s.WriteLog("create dir " + dir, 3);
    } else {
        reportError(s, "error create \"" + dir + "\"", "error create dir " + dir);
    }
}

// The item's folder below the destination root; for a copy back, also below the source
// root where it is missing, so that a file copied back into a folder the source lacks
// arrives instead of failing.
void ensureDirectories(CopyContext& c, const CopyItem& item) {
    const size_t last = item.name.rfind(platform::kNameSep);
    if (last == std::string::npos) return;
    const std::string folder = item.name.substr(0, last);
    ensureDirectory(c.session, platform::joinNative(c.destRoot, folder));
    if (!item.towardSource) return;
    const std::string sourceDir = platform::joinNative(c.sourceRoot, folder);
    if (!platform::directoryExists(sourceDir)) ensureDirectory(c.session, sourceDir);
}

// Copies the data and, when asked, the rights and the attribute stripping; gives 0 or the
// copy's error code.
int attemptCopy(CopyContext& c, const CopyItem& item, int64_t& bytes) {
    Session& s = c.session;
    const std::string& from = item.towardSource ? item.destPath : item.sourcePath;
    const std::string& to = item.towardSource ? item.sourcePath : item.destPath;
    const int code = platform::copyFileReplacing(from, to, bytes);
    if (s.settings.NTCopy) {
        if (const int32_t rc = CopyAccessRights(from, to); rc != 0) {
            const std::string text = "Error set access rights to" + item.destPath + "  :" +
                                     platform::systemErrorText(rc);
            reportError(s, text, text);
        }
    }
    if (!s.settings.CheckAttr && (item.rec.attr & kStrippedAttr) != 0)
        platform::setAttributes(item.destPath, item.rec.attr & ~kStrippedAttr);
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
    if (&entry.destList->collator() == &item.keyCollator) {
        entry.destList->AddObjectWithKey(item.name, item.key, std::move(rec));
    } else {
        entry.destList->AddObject(item.name, std::move(rec));
    }
}

void countFailure(Session& s, const CopyItem& item, int code, bool diskFull) {
    s.WriteLog("error copy file " + item.sourcePath + " to " + item.destPath + " (" +
                   std::to_string(code) + ")",
               1);
    ++s.totals.ErrorCount;
    if (diskFull) ++s.DiskFullCount;
}

bool asksAboutDiskFull(const Session& s, int code) {
    const int32_t n = s.DiskFullCount;
    return platform::isDiskFull(code) && s.settings.CheckFree && (n == 1 || n == 2 || n % 4 == 0);
}

Outcome copyItem(CopyContext& c, const CopyItem& item) {
    Session& s = c.session;
    for (;;) {
        int64_t bytes = 0;
        const int code = attemptCopy(c, item, bytes);
        if (code == 0) {
            s.WriteLog("copy file " + item.sourcePath + " to " + item.destPath, 2);
            ++s.totals.CopiedCount;
            s.totals.CopiedBytes += bytes;
            recordCopy(c.entry, item, bytes);
            return Outcome::Next;
        }
        if (!asksAboutDiskFull(s, code)) {
            countFailure(s, item, code, platform::isDiskFull(code));
            return Outcome::Next;
        }
        const Answer answer =
            s.port.confirm("Not enought room to copy " + item.name + " to " + c.destRoot,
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

// While one item is copied, the system reads the next one's source from the disk, so that
// the disk and the copy work at the same time instead of in turn. Empty files have nothing
// to read.
void prefetchSource(const CopyContext& c, const Plan& plan, int k) {
    if (k >= plan.Count()) return;
    const tfileinfo& rec = *plan.Record(k);
    if (rec.realSize == 0) return;
    const bool towardSource = copiesTowardSource(rec.action);
    platform::prefetchFile(
        platform::joinNative(towardSource ? c.destRoot : c.sourceRoot, plan.Name(k)));
}

}  // namespace

void CopyOne(Session& session, int i, ProgressWindow& label) {
    session.port.processMessages();
    tslot1& entry = session.BackupSet[i];
    CopyContext c{session, entry, label,
                  entry.single ? platform::directoryPart(entry.source) : entry.source,
                  entry.single ? platform::directoryPart(entry.destination) : entry.destination};
    if (!entry.copyList) return;
    const Plan& plan = *entry.copyList;
    const int count = plan.Count();
    for (int k = 0; k < count; ++k) {
        const std::string& name = plan.Name(k);
        if (session.settings.ShowProgress) showProgress(c, name);
        tfileinfo& rec = *plan.Record(k);
        const CopyItem item{name,
                            plan.Key(k),
                            plan.collator(),
                            rec,
                            platform::joinNative(c.sourceRoot, name),
                            platform::joinNative(c.destRoot, name),
                            copiesTowardSource(rec.action)};
        prefetchSource(c, plan, k + 1);
        ensureDirectories(c, item);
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
