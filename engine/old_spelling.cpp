/*
 * Handles names that share a sort key but differ in their bytes between source and destination.
 * Lookups go through the key ranges of the listings; the old item is then either renamed in place
 * or, where it is a separate file, moved to the versions folder or deleted.
 */
#include "engine/old_spelling.h"

#include "engine/kept_versions.h"
#include "platform/error_text.h"
#include "platform/kept_files.h"
#include "platform/respelling.h"

namespace dorvan {

namespace {

// The position in destList of the one item that stands for the name under another
// spelling, or -1.
int oldSpellingAt(const Listing& destList, std::string_view name, std::string_view key,
                  const platform::NameCollator& keyCollator) {
    // A key can be looked up only in a listing ordered by the very collator that made it;
    // otherwise the key is made anew from the name.
    const auto [first, last] = &keyCollator == &destList.collator()
                                   ? destList.rangeOfKey(key)
                                   : destList.rangeOfKey(destList.collator().sortKey(name));
    // Two or more items under the key are ambiguous and none is picked. If the range is [4, 5) and
    // the name at 4 differs from the one asked for, the result is 4; if it is identical, -1.
    return last - first == 1 && destList.Name(first) != name ? first : -1;
}

}  // namespace

std::string_view destinationSpelling(const tslot1& entry, const Plan& plan, int k) {
    if (!entry.destList) return plan.Name(k);
    const int at = oldSpellingAt(*entry.destList, plan.Name(k), plan.Key(k), plan.collator());
    return at < 0 ? plan.Name(k) : entry.destList->Name(at);
}

bool sourceHoldsTwinOf(const tslot1& entry, const Plan& plan, int k) {
    if (!entry.sourceList) return false;
    const Listing& source = *entry.sourceList;
    const auto [first, last] = plan.sharesKeysWith(source)
                                   ? source.rangeOfKey(plan.Key(k))
                                   : source.rangeOfKey(source.collator().sortKey(plan.Name(k)));
    // The exact spelling itself is no twin, so only a differing name under the same key counts.
    for (int i = first; i < last; ++i)
        if (source.Name(i) != plan.Name(k)) return true;
    return false;
}

void doAwayWithOldSpelling(CopyContext& c, const CopyItem& item) {
    if (!c.entry.destList) return;
    const int at = oldSpellingAt(*c.entry.destList, item.name, item.key, item.keyCollator);
    if (at < 0) return;
    int error = 0;
    const platform::ConfinedDir* root = c.destDir(error);
    if (!root) return;
    RunState& s = c.session;
    const std::string oldRelative = belowRoot(c.entry.destList->Name(at));
    const std::string oldPath = c.destRoot + oldRelative;
    platform::OldSpelling what = platform::OldSpelling::Gone;
    int rc = platform::oldSpellingOf(*root, oldRelative, item.destRelative, what);
    // Both spellings lead to one file here, so deleting the old one would delete the backup
    // itself: only its name is changed.
    if (rc == 0 && what == platform::OldSpelling::SameFile) {
        rc = platform::respellLastLevel(*root, oldRelative, item.destRelative);
        if (rc == 0) s.WriteLog("rename " + oldPath + " to " + item.destPath, 3);
    } else if (rc == 0 && what == platform::OldSpelling::OtherFile) {
        std::string keptAs;
        const platform::KeepPlace place = keepPlaceFor(s, *root, oldRelative);
        // With Versions off the place has no root, and the file is removed; keptAs then stays
        // empty and no version is counted.
        if (place.root) {
            rc = platform::keepFile(*root, oldRelative, place, false, keptAs);
        } else {
            rc = platform::removeOldSpelling(*root, oldRelative, item.destRelative);
        }
        if (rc == 0) {
            s.WriteLog("delete file " + oldPath + ": its name is spelt " + item.destPath +
                           " on the source now",
                       2);
            if (!keptAs.empty()) {
                ++s.totals.VersionsKept;
                s.WriteLog("keep version " + oldPath + " as " + keptPath(c.destRoot, keptAs), 2);
                markRunFolder(s, *root);
            }
        }
    }
    // A failure of any step above ends here: it is logged, and the caller gets no result to act
    // on.
    if (rc != 0)
        s.WriteLog("Can't delete file " + oldPath + " (" + platform::systemErrorText(rc) +
                       "): its name is spelt " + item.destPath + " on the source now",
                   1);
}

}  // namespace dorvan
