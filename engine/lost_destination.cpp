#include "engine/lost_destination.h"

#include <cerrno>
#include <string>
#include <vector>

#include "platform/directory.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

enum class Holds { Nothing, Something, Unknown };

// Walks the folders below root until the first entry that is not a folder; most backups
// hold a file at their first level, so this reads one directory.
Holds holdsAnything(const std::string& root, int& rootError) {
    std::vector<std::string> pending{root};
    bool found = false;
    while (!pending.empty() && !found) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        const int rc = platform::forEachEntry(folder, [&](const platform::DirEntry& e) {
            if (e.kind == platform::EntryKind::Directory)
                pending.push_back(platform::withTrailingSeparator(folder + std::string(e.name)));
            else
                found = true;
        });
        if (rc != 0 && folder == root) {
            rootError = rc;
            return Holds::Unknown;
        }
        // A folder below that cannot be read may hold anything.
        if (rc != 0) return Holds::Unknown;
    }
    return found ? Holds::Something : Holds::Nothing;
}

}  // namespace

bool destinationLost(const tslot1& entry) {
    if (!entry.destList || entry.destList->Count() == 0) return false;
    if (entry.destination.empty()) return false;
    const std::string root = platform::withTrailingSeparator(entry.destination);
    int rootError = 0;
    const Holds holds = holdsAnything(root, rootError);
    if (holds == Holds::Unknown) return rootError == ENOENT || rootError == ENOTDIR;
    return holds == Holds::Nothing;
}

}  // namespace dorvan
