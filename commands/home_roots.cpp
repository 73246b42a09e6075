/*
 * Checks and expands the root paths of a set's entries in place, using resolveTypedPath. The
 * HomeRoots constructor overwrites the paths in the set itself and records each change as typed
 * and expanded text; the destructor replays those records backwards into the set. The set is held
 * by reference, so it has to outlive the object.
 */
#include "commands/home_roots.h"

#include "platform/paths.h"
#include "support/typed_path.h"

namespace dorvan {

namespace {

struct RootField {
    std::string tslot1::*member;
    const char* name;
};

constexpr RootField kRoots[] = {
    {&tslot1::source, "source"},
    {&tslot1::destination, "destination"},
    {&tslot1::adestination, "other destination"},
};

}  // namespace

std::string relativeRootError(const tnsbackup& set) {
    for (int i = 0; i < set.Count(); ++i) {
        for (const RootField& root : kRoots) {
            const TypedPath typed = resolveTypedPath(set[i].*root.member);
            if (typed.refused())
                return root.name + std::string(" path N") + std::to_string(i + 1) + ": " +
                       typed.error;
        }
    }
    return {};
}

HomeRoots::HomeRoots(tnsbackup& set) : m_set(set) {
    for (int i = 0; i < set.Count(); ++i) {
        for (const RootField& root : kRoots) {
            std::string& path = set[i].*root.member;
            const TypedPath typed = resolveTypedPath(path);
            // A refused path stays as typed and gets no record; relativeRootError is what words
            // the refusal.
            if (typed.refused() || typed.path == path) continue;
            m_typed.push_back(Typed{i, root.member, path, typed.path});
            path = typed.path;
        }
    }
}

HomeRoots::~HomeRoots() {
    for (const Typed& t : m_typed) {
        if (t.entry >= m_set.Count()) continue;
        std::string& path = m_set[t.entry].*t.root;
        // A root that was given another value meanwhile matches neither form and keeps it.
        if (path == t.expanded) {
            path = t.typed;
        } else if (path == platform::withTrailingSeparator(t.expanded)) {
            // With "~/a" expanded to "/home/ann/a", a root now reading "/home/ann/a/" goes back as
            // "~/a/".
            path = platform::withTrailingSeparator(t.typed);
        }
    }
}

}  // namespace dorvan
