#include "engine/cleaner.h"

#include <cerrno>
#include <memory>

#include "engine/confinement.h"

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

// Deletes the file below the destination root, reached by descriptor: a link standing in
// one of its folders is refused and named, and never leads the deletion elsewhere.
int deleteBelowRoot(RunState& s, tslot1& entry, const std::string& name) {
    int rc = 0;
    const platform::ConfinedDir* root = entry.roots.open(entry.destination, rc);
    if (!root) return rc;
    const std::string relative = belowRoot(name);
    rc = root->deleteFileRefusingReadOnly(relative);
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
    if (deleteBelowRoot(s, entry, name) != 0) {
        reportFailure(s, "Can't delete file " + path, true);
        return;
    }
    if (s.settings.ShowProgress) {
        label.setText("Delete file " + path);
        s.feedback.processMessages();
    }
    ++s.totals.DeletedCount;
    s.WriteLog("delete file " + path, 2);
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
