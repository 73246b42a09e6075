#include "engine/root_overlap.h"

#include <string>
#include <vector>

#include "platform/folder_identity.h"
#include "platform/paths.h"
#include "platform/real_path.h"

namespace dorvan {

namespace {

// One side of an entry: the root as written, as it really is, and as this command opened
// it (none where it is not there yet).
struct Side {
    const char* what;  // "source", "destination", "other destination"
    std::string path;
    std::string real;
    const platform::ConfinedDir* dir = nullptr;
};

Side sideOf(const char* what, const std::string& path, EntryRoots& roots) {
    int error = 0;
    const platform::ConfinedDir* root = roots.open(path, error);
    std::string real = root ? platform::realPathOf(*root) : std::string();
    if (real.empty()) real = platform::realPathOf(path);
    return Side{what, path, real, root};
}

// Where inner stands to outer: by identity when both are there (a bind mount, a link, ".."
// or another case cannot hide it), else by the real paths (a destination not made yet).
platform::FolderPlace placeOf(const Side& inner, const Side& outer) {
    if (inner.dir && outer.dir) return platform::placeOf(*inner.dir, *outer.dir);
    if (inner.real.empty() || outer.real.empty() || !platform::liesWithin(inner.real, outer.real))
        return platform::FolderPlace::Apart;
    return inner.real == outer.real ? platform::FolderPlace::Same : platform::FolderPlace::Inside;
}

std::string named(const Side& side) {
    std::string text = "its " + std::string(side.what) + " " + side.path;
    if (platform::withTrailingSeparator(side.real) != platform::withTrailingSeparator(side.path))
        text += " (" + side.real + ")";
    return text;
}

// The text of the refusal when inner lies inside outer (or sameOnly: is outer), else "".
std::string overlap(const Side& inner, const Side& outer, bool sameOnly = false) {
    const platform::FolderPlace place = placeOf(inner, outer);
    if (place == platform::FolderPlace::Apart) return {};
    if (sameOnly && place != platform::FolderPlace::Same) return {};
    const char* how =
        place == platform::FolderPlace::Same ? " is the same folder as " : " lies inside ";
    return named(inner) + how + named(outer);
}

std::string refusalOf(const tslot1& entry, EntryRoots& roots) {
    const Side source = sideOf("source", entry.sourceRoot(), roots);
    std::vector<Side> targets{sideOf("destination", entry.destination, roots)};
    if (entry.hasOtherDestination())
        targets.push_back(sideOf("other destination", entry.adestination, roots));
    for (const Side& target : targets) {
        // One file copied into a folder: only the file itself onto itself is an overlap.
        std::string text = overlap(source, target, entry.single);
        if (text.empty() && !entry.single) text = overlap(target, source);
        if (!text.empty()) return text;
    }
    return {};
}

}  // namespace

void refuseOverlappingRoots(RunState& session, SetRun& run) {
    for (int i = 0; i < session.BackupSet.Count(); ++i) {
        const std::string overlapText = refusalOf(session.BackupSet[i], run[i].roots);
        run[i].rootsRefused = !overlapText.empty();
        if (!run[i].rootsRefused) continue;
        const std::string text = "entry N" + std::to_string(i + 1) + " refused: " + overlapText +
                                 ", so nothing is done for it";
        session.feedback.showMessage(text);
        session.ReportFailure(text);
    }
}

}  // namespace dorvan
