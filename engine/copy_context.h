#pragma once
// What the parts of one CopyOne call share (engine/copier.cpp, engine/copy_folders.cpp): the
// entry's two roots, fixed for the call and each opened once for the command, in its run record
// (engine/confinement.h), and one planned item with its places below them.

#include <atomic>
#include <string>

#include "engine/confinement.h"
#include "engine/entry_run.h"
#include "engine/hard_links.h"
#include "engine/run_state.h"
#include "platform/confined_dir.h"

namespace dorvan {

struct CopyContext {
    CopyContext(RunState& s, tslot1& e, EntryRun& r, ProgressWindow& l, std::string source,
                std::string dest, bool other)
        : session(s),
          entry(e),
          run(r),
          label(l),
          sourceRoot(std::move(source)),
          destRoot(std::move(dest)),
          toOtherDestination(other) {}

    RunState& session;
    tslot1& entry;
    EntryRun& run;
    ProgressWindow& label;
    const std::string sourceRoot;
    const std::string destRoot;
    // The copies go to the other destination, whose files destList does not describe.
    const bool toOtherDestination;
    // The source's files with more than one name, and their backups so far; none without.
    LinkGroups* links = nullptr;
    // Set once a clone is refused below the root copies go to, the destination's and the
    // source's (platform::CopyOptions::noClone): one refusal stands for the whole call.
    std::atomic<bool> noClone[2]{};

    // The opened root, or nullptr with the errno of opening it (tried again at each call
    // until it opens: the destination may be made meanwhile).
    const platform::ConfinedDir* sourceDir(int& error) const {
        return opened(m_source, sourceRoot, m_sourceError, error);
    }
    const platform::ConfinedDir* destDir(int& error) const {
        return opened(m_dest, destRoot, m_destError, error);
    }
    const platform::ConfinedDir* dir(bool source, int& error) const {
        return source ? sourceDir(error) : destDir(error);
    }
    const std::string& root(bool source) const { return source ? sourceRoot : destRoot; }

  private:
    const platform::ConfinedDir* opened(const platform::ConfinedDir*& dir, const std::string& root,
                                        int& kept, int& error) const {
        if (!dir) dir = run.roots.open(root, kept);
        error = dir ? 0 : kept;
        return dir;
    }
    mutable const platform::ConfinedDir* m_source = nullptr;
    mutable const platform::ConfinedDir* m_dest = nullptr;
    mutable int m_sourceError = 0;
    mutable int m_destError = 0;
};

// What a planned item is on the disk.
enum class ItemKind { File, Link, Folder };

// One planned item with its two native full paths and its native paths below either root.
// Both sides name the same file, but its spelling may differ in letter case: a file copied
// back keeps the destination's spelling there.
struct CopyItem {
    std::string_view name;
    std::string_view key;  // the name's sort key in the plan
    const platform::NameCollator& keyCollator;
    tfileinfo& rec;
    std::string sourcePath;
    std::string destPath;
    std::string sourceRelative;
    std::string destRelative;
    bool towardSource;
    // The plan, or the source of a copy toward the destination, holds a name that differs
    // from this one only in case.
    bool twin;
    ItemKind kind;

    const std::string& originRelative() const {
        return towardSource ? destRelative : sourceRelative;
    }
    const std::string& targetRelative() const {
        return towardSource ? sourceRelative : destRelative;
    }
    const std::string& targetPath() const { return towardSource ? sourcePath : destPath; }
    const std::string& originPath() const { return towardSource ? destPath : sourcePath; }
};

}  // namespace dorvan
