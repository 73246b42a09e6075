#include "engine/cleaner.h"

#include <cerrno>
#include <memory>

#include "engine/confinement.h"
#include "engine/kept_versions.h"

#include "platform/error_text.h"
#include "platform/file_ops.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

// A failure the run's result counts is reported through the session, the others only logged.
void reportFailure(RunState& s, const std::string& text, bool runFailure) {
    if (runFailure)
        s.ReportFailure(text);
    else
        s.WriteLog(text, 1);
    if (s.settings.ShowErrors) s.feedback.showMessage(text);
}

// Takes the name out of destList. The record is retired, not freed: the deleteList that
// is still being walked points at it.
void dropFromDestList(RunState& s, tslot1& entry, const std::string& name,
                      const std::string& path) {
    const int at = entry.destList ? entry.destList->IndexOf(name) : -1;
    if (at < 0) {
        reportFailure(s, "Can't delete file from dest list" + path, false);
        return;
    }
    entry.destList->Delete(at);
}

// With Versions on, a deletion keeps the file: it is moved to the run's versions folder,
// refused for a read-only file as a deletion is. Gives 0 or an errno; keptAs says where.
int keepInsteadOfDeleting(RunState& s, tslot1& entry, const platform::ConfinedDir& root,
                          const std::string& relative, std::string& keptAs) {
    int rc = 0;
    const platform::KeepPlace place = keepPlaceFor(s, entry, root, relative, rc);
    if (rc == 0) rc = platform::keepFile(root, relative, place, true, keptAs);
    if (rc != 0 && rc != ELOOP && rc != EACCES && rc != ENOENT) {
        s.WriteLog("error keep version " + platform::joinNative(entry.destination, relative) +
                       " in " + versionsFolderOf(s.settings, entry.destination) + " (" +
                       platform::systemErrorText(rc) + "), the file stays as it was",
                   1);
    }
    return rc;
}

// Deletes the file below the destination root, reached by descriptor: a link standing in
// one of its folders is refused and named, and never leads the deletion elsewhere.
int deleteBelowRoot(RunState& s, tslot1& entry, const std::string& name, std::string& keptAs) {
    int rc = 0;
    const platform::ConfinedDir* root = entry.roots.open(entry.destination, rc);
    if (!root) return rc;
    const std::string relative = belowRoot(name);
    rc = s.settings.Versions ? keepInsteadOfDeleting(s, entry, *root, relative, keptAs)
                             : root->deleteFileRefusingReadOnly(relative);
    if (rc != ELOOP) return rc;
    const std::string link = root->linkIn(folderBelowRoot(relative));
    if (!link.empty()) {
        const std::string rootPath = platform::withTrailingSeparator(entry.destination);
        s.WriteLog(linkRefusal(rootPath + relative, rootPath + link), 1);
    }
    return rc;
}

void deleteItem(RunState& s, tslot1& entry, const std::string& name, ProgressWindow& label) {
    const std::string path = platform::joinNative(entry.destination, name);
    std::string keptAs;
    if (deleteBelowRoot(s, entry, name, keptAs) != 0) {
        reportFailure(s, "Can't delete file " + path, true);
        return;
    }
    if (s.settings.ShowProgress) {
        label.setText("Delete file " + path);
        s.feedback.processMessages();
    }
    ++s.totals.DeletedCount;
    s.WriteLog("delete file " + path, 2);
    if (!keptAs.empty()) {
        ++s.totals.VersionsKept;
        s.WriteLog("keep version " + path + " as " + keptPath(s, entry.destination, keptAs), 2);
    }
    s.Modified = true;
    dropFromDestList(s, entry, name, path);
}

}  // namespace

void DeleteAll(RunState& session) {
    auto progress = session.feedback.openProgress("Delete...", "Deleting...");
    session.feedback.processMessages();
    for (int i = 0; i < session.BackupSet.Count(); ++i) {
        tslot1& entry = session.BackupSet[i];
        if (!entry.deleteList || entry.deleteList->empty()) continue;
        if (!entry.skipApply) session.folderChanged(entry.destination);
        const Plan& plan = *entry.deleteList;
        const int count = plan.Count();
        for (int k = 0; k < count; ++k) {
            if (entry.skipApply || isMarked(plan.Record(k)->action)) continue;
            deleteItem(session, entry, plan.Name(k), *progress);
        }
    }
}

}  // namespace dorvan
