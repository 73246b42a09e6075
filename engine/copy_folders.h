#pragma once
// The folders of one CopyOne call. A folder is made at the turn of the first item that
// needs it, in plan order (so that a run stopped early leaves no folder for an item it did
// not reach), after the folder of the same path below the other root: with its permission
// bits, set on the new folder, and its user.* attributes. At the end every folder the call
// wrote into gets the times of the folder it copies, and every folder it made the exact
// permission bits (with NTCopy its owner, group, access lists and attributes too), so a
// backup's folders look like their source's.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

#include "engine/copy_context.h"

namespace dorvan {

class CopyFolders {
  public:
    explicit CopyFolders(const CopyContext& c);

    // Whether the folders the item's copy goes into are there, known or found now (nothing
    // is made): only such an item may be copied ahead of its turn.
    bool ready(const CopyItem& item);

    // What the folder step of an item's turn found.
    struct Step {
        bool any = false;      // the name has a folder part
        int destResult = 0;    // 0 exactly when the folder is there
        std::string destLink;  // for ELOOP: the level below the root that is a link
        bool sourceStep = false;
        int sourceResult = 0;
        std::string sourceLink;
        bool refused() const { return !destLink.empty() || !sourceLink.empty(); }
    };
    // At the item's turn: makes its folders that are missing (below the destination root,
    // and for a copy back below the source root) and logs "create dir" as the copier always
    // has, or the error.
    Step stepFor(const CopyItem& item);

    // A folder record's own folder, made (with the folders above it) at its turn and logged;
    // gives 0 or an errno.
    int makeFolderItem(const CopyItem& item);

    // The destination root, made where it is missing (its last level only) before anything
    // is copied into it; gives whether it is there.
    bool destinationRoot();

    // The item's copy is in place: its folder was written into.
    void wrote(const CopyItem& item);

    // Gives every folder written into the times of the folder it copies, and every folder
    // made its exact permission bits. A folder written into that was there already loses
    // the temporary copies an earlier, killed run left in it (platform/leftover_copies.h).
    void finish();

  private:
    // The destination root could not be opened or made: one error, told once.
    void reportRootFailure(const char* what, int error);
    enum Side { kDest = 0, kSource = 1 };
    bool present(Side side, std::string_view folder);
    // As present(), for ready(): the folder found missing last is not looked for again
    // (the items after it ask for it until its turn comes, when it is looked for and made).
    bool readyBelow(Side side, std::string_view folder);
    // Makes the folder below the side's root; 0 exactly when it is there, the link in the
    // way for ELOOP.
    int make(Side side, std::string_view folder, std::string& link);
    void report(Side side, std::string_view folder, int result, const std::string& link);
    void copyRights(const platform::ConfinedDir& like, const platform::ConfinedDir& root, Side side,
                    const std::string& folder);

    void removeLeftovers(Side side, const platform::ConfinedDir& root, const std::string& folder);

    const CopyContext& m_c;
    const int64_t m_started;                       // nanoseconds since 1970
    std::unordered_set<std::string> m_present[2];  // folders known to be there
    std::string m_missing[2];                      // the folder readyBelow() found missing
    std::set<std::string> m_written[2];            // folders written into
    std::set<std::string> m_made[2];               // folders made, and folder records
};

}  // namespace dorvan
