#include "engine/cleaner.h"

#include <cerrno>
#include <memory>
#include <set>
#include <string>

#include "engine/agreed_state.h"
#include "engine/confinement.h"
#include "engine/kept_versions.h"
#include "engine/listing_zone.h"

#include "platform/error_text.h"
#include "platform/file_ops.h"
#include "platform/folder_ops.h"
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
void dropFromDestList(RunState& s, tslot1& entry, std::string_view name, const std::string& path) {
    const int at = entry.destList ? entry.destList->IndexOf(name) : -1;
    if (at < 0) {
        reportFailure(s, "Can't delete file from dest list" + path, false);
        return;
    }
    entry.destList->Delete(at);
}

// With Versions on, a deletion keeps the file: it is moved to the run's versions folder,
// refused for a read-only file as a deletion is. Gives 0 or an errno; keptAs says where.
int keepInsteadOfDeleting(RunState& s, const tslot1& entry, const platform::ConfinedDir& root,
                          const std::string& relative, std::string& keptAs) {
    const platform::KeepPlace place = keepPlaceFor(s, root, relative);
    const int rc = platform::keepFile(root, relative, place, true, keptAs);
    if (rc == 0) markRunFolder(s, root);
    if (rc != 0 && rc != ELOOP && rc != EACCES && rc != ENOENT) {
        s.WriteLog("error keep version " + platform::joinNative(entry.destination, relative) +
                       " in " + versionsFolderOf(s.settings, entry.destination) + " (" +
                       platform::systemErrorText(rc) + "), the file stays as it was",
                   1);
    }
    return rc;
}

// Deletes the file below the destination root, reached by descriptor: a link standing in
// one of its folders is refused and named, and never leads the deletion elsewhere. A link
// is deleted itself; a folder (the record of an empty one) only while it is empty.
// A file or folder gone already, below a root that is there (a run killed during its
// deletions, or the user), counts as deleted: gone gives it.
int deleteBelowRoot(RunState& s, const tslot1& entry, EntryRun& run, std::string_view name,
                    bool folder, std::string& keptAs, bool& gone) {
    int rc = 0;
    gone = false;
    const platform::ConfinedDir* root = run.roots.open(entry.destination, rc);
    if (!root) return rc;
    const std::string relative = belowRoot(name);
    rc = folder                ? platform::removeEmptyFolder(*root, relative)
         : s.settings.Versions ? keepInsteadOfDeleting(s, entry, *root, relative, keptAs)
                               : root->deleteFileRefusingReadOnly(relative);
    if (rc == ENOENT) {
        gone = true;
        return 0;
    }
    if (rc != ELOOP) return rc;
    const std::string link = root->linkIn(folderBelowRoot(relative));
    if (!link.empty()) {
        const std::string rootPath = platform::withTrailingSeparator(entry.destination);
        s.WriteLog(linkRefusal(rootPath + relative, rootPath + link), 1);
    }
    return rc;
}

// The folders a run deleted from: each gets the times of its source folder again at the end
// of the entry, as the copier gives the folders it writes into.
void restoreFolderTimes(const tslot1& entry, EntryRun& run, const std::set<std::string>& folders) {
    int error = 0;
    const platform::ConfinedDir* root = run.roots.open(entry.destination, error);
    const platform::ConfinedDir* source = run.roots.open(entry.sourceRoot(), error);
    if (!root || !source) return;
    for (const std::string& folder : folders)
        platform::finishFolderLike(*source, *root, folder, false);
}

// The file to delete was changed since the destination was listed: it is an edit, and
// stays.
bool changedSinceListed(RunState& s, tslot1& entry, EntryRun& run, std::string_view name,
                        tfileinfo& rec) {
    int error = 0;
    if (!run.twoWay) return false;
    const platform::ConfinedDir* root = run.roots.open(entry.destination, error);
    if (!root || targetAsPlanned(*root, name, &rec)) return false;
    conflictAtTarget(s, entry, run, name, rec,
                     "deleted on the source, and the destination changed since it was listed");
    return true;
}

void deleteItem(RunState& s, tslot1& entry, EntryRun& run, std::string_view name, tfileinfo& rec,
                ProgressWindow& label, std::set<std::string>& folders) {
    const std::string path = platform::joinNative(entry.destination, name);
    const bool folder = rec.isFolder();
    if (changedSinceListed(s, entry, run, name, rec)) return;
    std::string keptAs;
    bool gone = false;
    const int rc = deleteBelowRoot(s, entry, run, name, folder, keptAs, gone);
    if (folder && (rc == ENOTEMPTY || rc == EEXIST)) {
        // Files came into it since it was listed empty: it is no empty folder any more,
        // and what it holds is left to the listing of those files.
        s.WriteLog("keep folder " + path + ": it is not empty", 3);
        dropFromDestList(s, entry, name, path);
        return;
    }
    if (rc != 0) {
        reportFailure(s, std::string(folder ? "Can't delete folder " : "Can't delete file ") + path,
                      true);
        return;
    }
    if (s.settings.ShowProgress) {
        label.setText("Delete file " + path);
        s.feedback.processMessages();
    }
    ++s.totals.DeletedCount;
    s.WriteLog(std::string(folder ? "delete folder " : "delete file ") + path +
                   (gone ? ": it was gone already" : ""),
               2);
    if (!keptAs.empty()) {
        ++s.totals.VersionsKept;
        s.WriteLog("keep version " + path + " as " + keptPath(entry.destination, keptAs), 2);
    }
    folders.emplace(folderBelowRoot(belowRoot(name)));
    dropFromDestList(s, entry, name, path);
}

}  // namespace

void DeleteAll(RunState& session, SetRun& run) {
    auto progress = session.feedback.openProgress("Delete...", "Deleting...");
    session.feedback.processMessages();
    for (int i = 0; i < session.BackupSet.Count(); ++i) {
        tslot1& entry = session.BackupSet[i];
        EntryRun& entryRun = run[i];
        if (!entryRun.deleteList || entryRun.deleteList->empty()) continue;
        if (!entryRun.skipApply) {
            session.folderChanged(entry.destination);
            listingChangedInThisZone(entry);
        }
        const Plan& plan = *entryRun.deleteList;
        const int count = plan.Count();
        std::set<std::string> folders;
        for (int k = 0; k < count && !session.feedback.stopRequested(); ++k) {
            if (entryRun.skipApply || isMarked(plan.Record(k)->action)) continue;
            deleteItem(session, entry, entryRun, plan.Name(k), *plan.Record(k), *progress, folders);
        }
        // A folder the source lacks (its files all deleted there) keeps the time it has.
        if (!folders.empty() && !entry.single) restoreFolderTimes(entry, entryRun, folders);
    }
}

}  // namespace dorvan
