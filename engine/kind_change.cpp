#include "engine/kind_change.h"

#include <cerrno>
#include <string>
#include <vector>

#include "engine/agreed_state.h"
#include "engine/kept_versions.h"
#include "platform/error_text.h"
#include "platform/kept_files.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

// Whether the listing name lies below folder ("sub" holds "sub\a.txt").
bool below(std::string_view name, std::string_view folder) {
    return name.size() > folder.size() + 1 && name.substr(0, folder.size()) == folder &&
           name[folder.size()] == platform::kNameSep;
}

// Takes the records of name and of everything below it out of destList.
void dropRecords(tslot1& entry, std::string_view name) {
    Listing& list = *entry.destList;
    for (int k = list.Count() - 1; k >= 0; --k)
        if (list.Name(k) == name || below(list.Name(k), name)) list.Delete(k);
}

bool listsBelow(const tslot1& entry, std::string_view folder) {
    if (!entry.destList) return false;
    const Listing& list = *entry.destList;
    for (int k = 0; k < list.Count(); ++k)
        if (below(list.Name(k), folder)) return true;
    return false;
}

// A folder's own record at name (an empty folder backed up).
bool listsFolderAt(const tslot1& entry, std::string_view name) {
    const int at = entry.destList ? entry.destList->IndexOf(name) : -1;
    return at >= 0 && entry.destList->Record(at)->isFolder();
}

// A file or link the listing holds at name (not a folder's own record).
bool listsFileAt(const tslot1& entry, std::string_view name) {
    const int at = entry.destList ? entry.destList->IndexOf(name) : -1;
    return at >= 0 && !entry.destList->Record(at)->isFolder();
}

// In a synchronisation the destination is listed afresh: what stands there is the backup's
// own only where it is what both sides last agreed on, unchanged since, as the disk shows it
// now. A file edited there, or one made there since (a folder the user replaced by a file),
// is the destination's edit and is never taken away: the copy then fails, the item stays,
// and the listing keeps the agreed records of it, so that the next run finds the same
// difference again instead of taking what is there for agreed.
bool agreedAndUnchanged(const CopyContext& c, std::string_view name, bool withBelow) {
    if (!c.run.twoWay) return true;
    int error = 0;
    const platform::ConfinedDir* root = c.destDir(error);
    bool ours = root && c.run.agreedList && c.entry.destList;
    std::vector<std::string> names;
    if (c.entry.destList) {
        const Listing& now = *c.entry.destList;
        for (int k = 0; k < now.Count(); ++k)
            if (now.Name(k) == name || (withBelow && below(now.Name(k), name)))
                names.emplace_back(now.Name(k));
    }
    ours = ours && !names.empty();
    for (const std::string& n : names) {
        const tfileinfo* agreed = agreedRecordOf(c.run, n);
        if (!ours || !agreed || !targetAsPlanned(*root, n, agreed)) ours = false;
    }
    if (!ours)
        for (const std::string& n : names) keepAgreedRecord(c.entry, c.run, n);
    return ours;
}

// Removes the item at relative below the destination root, or keeps it as a version.
int takeAway(const CopyContext& c, const platform::ConfinedDir& root, const std::string& relative,
             bool folder, std::string& keptAs) {
    RunState& s = c.session;
    if (s.settings.Versions) {
        const platform::KeepPlace place = keepPlaceFor(s, root, relative);
        return folder ? platform::keepFolder(root, relative, place, keptAs)
                      : platform::keepFile(root, relative, place, false, keptAs);
    }
    if (folder) return platform::removeTree(root, relative);
    // The backup of a read-only file: its place is wanted all the same.
    int rc = root.deleteFileRefusingReadOnly(relative);
    if (rc == EACCES && root.setAttributes(relative, 0) == 0)
        rc = root.deleteFileRefusingReadOnly(relative);
    return rc;
}

bool takeAwayListed(const CopyContext& c, std::string_view name, bool folder) {
    RunState& s = c.session;
    int error = 0;
    const platform::ConfinedDir* root = c.destDir(error);
    if (!root) return false;
    const std::string relative = belowRoot(name);
    const std::string path = platform::joinNative(c.destRoot, name);
    std::string keptAs;
    const int rc = takeAway(c, *root, relative, folder, keptAs);
    const char* what = folder ? "folder " : "file ";
    if (rc != 0) {
        s.WriteLog(std::string("error remove ") + what + path + " to make room for the source's " +
                       (folder ? "file" : "folder") + " (" + platform::systemErrorText(rc) + ")",
                   1);
        return false;
    }
    s.WriteLog(std::string("remove ") + what + path + ": the source has a " +
                   (folder ? "file" : "folder") + " there now",
               2);
    if (!keptAs.empty()) {
        ++s.totals.VersionsKept;
        s.WriteLog("keep version " + path + " as " + keptPath(c.destRoot, keptAs), 2);
        markRunFolder(s, *root);
    }
    dropRecords(c.entry, name);
    s.folderChanged(c.entry.destination);
    return true;
}

}  // namespace

bool takeAwayFolderFor(const CopyContext& c, std::string_view target, int code) {
    if (code != EISDIR && code != ENOTEMPTY && code != EEXIST) return false;
    if (!listsBelow(c.entry, target) && !listsFolderAt(c.entry, target)) return false;
    if (!agreedAndUnchanged(c, target, true)) return false;
    return takeAwayListed(c, target, true);
}

bool takeAwayFileFor(const CopyContext& c, std::string_view folder, int code) {
    // A link where a folder is wanted stays refused (engine/confinement.h): nothing tells the
    // backup's own link from one put there to lead the copy elsewhere.
    if (code != ENOTDIR && code != EEXIST) return false;
    // The highest level first: a file there stands for everything below it.
    for (size_t end = folder.find(platform::kNameSep);;
         end = folder.find(platform::kNameSep, end + 1)) {
        const std::string_view level = folder.substr(0, end);
        if (listsFileAt(c.entry, level))
            return agreedAndUnchanged(c, level, false) && takeAwayListed(c, level, false);
        if (end == std::string_view::npos) return false;
    }
}

}  // namespace dorvan
