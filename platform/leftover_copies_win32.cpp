#include "platform/leftover_copies.h"

#include <string>

#include "platform/directory.h"
#include "platform/file_facts.h"
#include "platform/paths.h"

namespace dorvan::platform {

// Windows gives no time of the last change of status: a copy still being written is held
// open by its writer without sharing its deletion, so deleting it fails and it stays.
int removeLeftoverCopies(const ConfinedDir& root, std::string_view relative, int64_t,
                         std::vector<std::string>& removed) {
    std::vector<std::string> found;
    const int rc = root.forEachEntry(relative, [&](const DirEntry& e) {
        const bool fileOrLink = e.kind == EntryKind::File ||
                                (e.kind == EntryKind::Other && e.other == OtherKind::SymbolicLink);
        if (fileOrLink && isTemporaryCopyName(e.name)) found.emplace_back(e.name);
    });
    if (rc != 0) return rc;
    const std::string folder = relative.empty() ? std::string() : std::string(relative) + kDirSep;
    for (const std::string& name : found) {
        FileFacts facts;
        EntryKind kind = EntryKind::Other;
        OtherKind other = OtherKind::None;
        if (root.statEntry(folder + targetOfTemporaryCopy(name), facts, kind, other) != 0) continue;
        if (root.deleteFileRefusingReadOnly(folder + name) == 0) removed.push_back(name);
    }
    return 0;
}

}  // namespace dorvan::platform
