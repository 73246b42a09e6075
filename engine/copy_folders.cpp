/*
 * Makes the folders that copied items need, on either side, and settles their times and rights
 * once the copying is over. The state is kept per side, indexed by Side: folders known to be
 * present, the one last found missing, those written into and those made. stepFor() and
 * makeFolderItem() go through make(), wrote() adds the folder of a finished copy, and finish()
 * works through the written and made ones. It has to come last, since a later copy would change a
 * folder's times again. Paths are relative to the side's root, and an empty one is the root
 * itself.
 */
#include "engine/copy_folders.h"

#include <cerrno>
#include <chrono>
#include <vector>

#include "engine/kind_change.h"
#include "platform/access_rights.h"
#include "platform/error_text.h"
#include "platform/folder_ops.h"
#include "platform/leftover_copies.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

void reportError(RunState& s, const std::string& message, const std::string& logLine) {
    if (s.settings.ShowErrors) s.feedback.showMessage(message);
    s.WriteLog(logLine, 1);
}

// The folder part of a folder's own path is the folder above it: "a/b" gives "a", and "a" gives
// the empty path, which ends the climb in make().
std::string_view parentOf(std::string_view folder) {
    return folderBelowRoot(folder);
}

int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

CopyFolders::CopyFolders(const CopyContext& c) : m_c(c), m_started(nowNanoseconds()) {}

// Only a directory that was found is remembered. A missing folder, a file of that name and a root
// that cannot be opened all give false and leave no trace, so a later call looks again, and make()
// brings out the actual error.
bool CopyFolders::present(Side side, std::string_view folder) {
    if (folder.empty() || m_present[side].count(std::string(folder))) return true;
    int error = 0;
    const platform::ConfinedDir* root = m_c.dir(side == kSource, error);
    platform::FileFacts facts;
    platform::EntryKind kind = platform::EntryKind::Other;
    platform::OtherKind other = platform::OtherKind::None;
    if (!root || root->statEntry(folder, facts, kind, other) != 0 ||
        kind != platform::EntryKind::Directory)
        return false;
    m_present[side].emplace(folder);
    return true;
}

bool CopyFolders::readyBelow(Side side, std::string_view folder) {
    if (folder.empty() || m_present[side].count(std::string(folder))) return true;
    // m_present is asked first, so a folder made since it was noted as missing counts as ready
    // without m_missing being cleared.
    if (folder == m_missing[side]) return false;
    if (present(side, folder)) return true;
    m_missing[side] = folder;
    return false;
}

bool CopyFolders::ready(const CopyItem& item) {
    if (!readyBelow(kDest, folderBelowRoot(item.destRelative))) return false;
    return !item.towardSource || readyBelow(kSource, folderBelowRoot(item.sourceRelative));
}

int CopyFolders::make(Side side, std::string_view folder, std::string& link) {
    int error = 0;
    const platform::ConfinedDir* root = m_c.dir(side == kSource, error);
    if (!root) return error;
    int likeError = 0;
    const platform::ConfinedDir* like = m_c.dir(side != kSource, likeError);
    std::vector<std::string> made;
    int rc = platform::makeFoldersLike(like, *root, folder, made);
    // A file of the backup where the source has a folder now: taken away, then made again.
    if (rc != 0 && side == kDest && takeAwayFileFor(m_c, platform::toListingName(folder), rc))
        rc = platform::makeFoldersLike(like, *root, folder, made);
    // Done before rc is checked, so levels made by an attempt that failed further down are still
    // finished. A new level also changes the times of the folder above it: with "a" there, making
    // "a/b/c" adds "a/b" and "a/b/c" to m_made, and "a" and "a/b" to m_written.
    for (const std::string& level : made) {
        m_made[side].insert(level);
        m_written[side].emplace(parentOf(level));
    }
    if (rc == ELOOP) link = root->linkIn(folder);
    if (rc != 0) return rc;
    // Climbs towards the root and stops at the first level already known. present() adds a folder
    // without those above it, so these may still be unrecorded; that costs only another look.
    for (std::string_view level = folder; !level.empty(); level = parentOf(level))
        if (!m_present[side].emplace(level).second) break;
    return 0;
}

void CopyFolders::report(Side side, std::string_view folder, int result, const std::string& link) {
    RunState& s = m_c.session;
    const std::string& root = m_c.root(side == kSource);
    const std::string dir = root + std::string(folder);
    if (result == 0) {
        s.WriteLog("create dir " + dir, 3);
    } else if (!link.empty()) {
        const std::string text = linkRefusal(dir, root + link);
        reportError(s, text, text);
    } else {
        // One line for the message and the log, which a batch run prints once.
        const std::string line =
            "cannot create folder " + dir + " (" + platform::systemErrorText(result) + ")";
        reportError(s, line, line);
    }
}

CopyFolders::Step CopyFolders::stepFor(const CopyItem& item) {
    Step step;
    const std::string_view destFolder = folderBelowRoot(item.destRelative);
    if (destFolder.empty()) return step;
    step.any = true;
    // A folder already there gives 0 too, so report() logs "create dir" for each item with a
    // destination folder; on the source side the line comes only after make() ran.
    step.destResult = present(kDest, destFolder) ? 0 : make(kDest, destFolder, step.destLink);
    report(kDest, destFolder, step.destResult, step.destLink);
    if (!item.towardSource) return step;
    // A file copied back into a folder the source lacks: the folder is made there too.
    const std::string_view sourceFolder = folderBelowRoot(item.sourceRelative);
    // An item directly below the source root has an empty folder part, for which present() gives
    // true.
    if (present(kSource, sourceFolder)) return step;
    step.sourceStep = true;
    step.sourceResult = make(kSource, sourceFolder, step.sourceLink);
    report(kSource, sourceFolder, step.sourceResult, step.sourceLink);
    return step;
}

int CopyFolders::makeFolderItem(const CopyItem& item) {
    const Side side = item.towardSource ? kSource : kDest;
    const std::string& folder = item.targetRelative();
    std::string link;
    const int rc = make(side, folder, link);
    report(side, folder, rc, link);
    // Its bits and times are its source's, whether it was made now or was there.
    if (rc == 0) m_made[side].insert(folder);
    return rc;
}

bool CopyFolders::destinationRoot() {
    int error = 0;
    if (m_c.destDir(error)) return true;
    // Only a missing root is made; with another error, such as EACCES, something may be there
    // already, so the error is reported instead.
    if (error != ENOENT) {
        reportRootFailure("cannot open destination folder ", error);
        return false;
    }
    int likeError = 0;
    const int rc = platform::makeRootLike(m_c.sourceDir(likeError), m_c.destRoot);
    // Only the root's last level is made: below a disk's mount point, with the disk not
    // mounted, no folder is made on the disk that holds the mount point.
    if (rc == 0) {
        m_c.session.WriteLog("create dir " + m_c.destRoot, 3);
        // The empty path stands for the root, so finish() gives it exact bits and rights like any
        // other folder made.
        m_made[kDest].insert(std::string());
        return m_c.destDir(error);
    }
    reportRootFailure("cannot create destination folder ", rc);
    return false;
}

void CopyFolders::reportRootFailure(const char* what, int error) {
    const std::string line = what + m_c.destRoot + " (" + platform::systemErrorText(error) +
                             "): nothing is copied for this entry";
    RunState& s = m_c.session;
    // Logged, as a failed copy is: the window's totals count it, a batch run prints it.
    s.WriteLog(line, 1);
    // copyEntry() compares ErrorCount before and after the entry, so this rise also keeps it from
    // noting the entry's changes of facts as carried.
    ++s.totals.ErrorCount;
}

void CopyFolders::wrote(const CopyItem& item) {
    m_written[item.towardSource ? kSource : kDest].emplace(folderBelowRoot(item.targetRelative()));
}

void CopyFolders::finish() {
    for (const Side side : {kDest, kSource}) {
        if (m_written[side].empty() && m_made[side].empty()) continue;
        int error = 0;
        const platform::ConfinedDir* root = m_c.dir(side == kSource, error);
        const platform::ConfinedDir* like = m_c.dir(side != kSource, error);
        if (!root || !like) continue;
        std::set<std::string> all = m_written[side];
        all.insert(m_made[side].begin(), m_made[side].end());
        for (const std::string& folder : all) {
            // Removing an entry changes the folder's modification time, so this goes before
            // finishFolderLike() sets the times.
            if (!m_made[side].count(folder)) removeLeftovers(side, *root, folder);
            const int rc =
                platform::finishFolderLike(*like, *root, folder, m_made[side].count(folder) > 0);
            if (rc != 0)
                m_c.session.WriteLog("cannot give " + m_c.root(side == kSource) + folder +
                                         " the times of its source (" +
                                         platform::systemErrorText(rc) + ")",
                                     3);
            if (m_made[side].count(folder) > 0) copyRights(*like, *root, side, folder);
        }
    }
}

// With NTCopy a folder made gets the owner, group, access lists and attributes of the folder
// it copies, as a file does.
void CopyFolders::copyRights(const platform::ConfinedDir& like, const platform::ConfinedDir& root,
                             Side side, const std::string& folder) {
    RunState& s = m_c.session;
    if (!s.settings.NTCopy) return;
    const int rc = platform::copyAccessRights(like, folder, root, folder);
    if (rc == 0) return;
    const std::string text = "Error set access rights to" + m_c.root(side == kSource) + folder +
                             "  :" + platform::systemErrorText(rc);
    reportError(s, text, text);
}

void CopyFolders::removeLeftovers(Side side, const platform::ConfinedDir& root,
                                  const std::string& folder) {
    std::vector<std::string> removed;
    platform::removeLeftoverCopies(root, folder, m_started, removed);
    // Names are appended directly to root paths, which therefore end in a separator already;
    // adding one for the empty folder would double it.
    const std::string dir =
        m_c.root(side == kSource) + (folder.empty() ? folder : folder + platform::kDirSep);
    for (const std::string& name : removed)
        m_c.session.WriteLog("remove leftover copy " + dir + name + " of a run that was stopped",
                             3);
}

}  // namespace dorvan
