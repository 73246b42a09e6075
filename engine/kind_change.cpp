#include "engine/kind_change.h"

#include <cerrno>
#include <string>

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
        if (listsFileAt(c.entry, level)) return takeAwayListed(c, level, false);
        if (end == std::string_view::npos) return false;
    }
}

}  // namespace dorvan
