#include "engine/root_overlap.h"

#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/real_path.h"

namespace dorvan {

namespace {

// One side of an entry: the root as written and as it really is.
struct Side {
    const char* what;  // "source", "destination", "other destination"
    std::string path;
    std::string real;
};

// The real path of a root, through the folder this command opened for it where it exists.
std::string realRoot(EntryRoots& roots, const std::string& path) {
    int error = 0;
    const platform::ConfinedDir* root = roots.open(path, error);
    std::string real = root ? platform::realPathOf(*root) : std::string();
    return real.empty() ? platform::realPathOf(path) : real;
}

std::string named(const Side& side) {
    std::string text = "its " + std::string(side.what) + " " + side.path;
    if (platform::withTrailingSeparator(side.real) != platform::withTrailingSeparator(side.path))
        text += " (" + side.real + ")";
    return text;
}

// The text of the refusal when inner lies inside outer, else "".
std::string overlap(const Side& inner, const Side& outer) {
    if (inner.real.empty() || outer.real.empty()) return {};
    if (!platform::liesWithin(inner.real, outer.real)) return {};
    const char* how = inner.real == outer.real ? " is the same folder as " : " lies inside ";
    return named(inner) + how + named(outer);
}

std::string refusalOf(const tslot1& entry, EntryRoots& roots) {
    const std::string sourceRoot = entry.sourceRoot();
    const Side source{"source", sourceRoot, realRoot(roots, sourceRoot)};
    std::vector<Side> targets{{"destination", entry.destination, ""}};
    if (entry.hasOtherDestination())
        targets.push_back({"other destination", entry.adestination, ""});
    for (Side& target : targets) {
        target.real = realRoot(roots, target.path);
        // One file copied into a folder: only the file itself onto itself is an overlap.
        std::string text =
            entry.single ? (source.real == target.real ? overlap(source, target) : std::string())
                         : overlap(source, target);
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
