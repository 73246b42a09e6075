#pragma once
// The roots of a set as a command uses them: a root written from the home folder ("~" or
// "~/..." at its start, as a path field takes it) is the home folder's path while the
// command runs, and is written back as it was typed when the command ends, so the set file
// saves byte for byte as before. A root that is neither full nor from the home folder would
// depend on the folder the program was started from, and is refused.

#include <string>
#include <vector>

#include "engine/backup_set.h"

namespace dorvan {

// The first root of the set that is no full path, as a message naming the entry and the
// path; empty when every root is full or from the home folder.
std::string relativeRootError(const tnsbackup& set);

class HomeRoots {
  public:
    // Puts the home folder's path in place of "~" in every root of set.
    explicit HomeRoots(tnsbackup& set);
    // Every root it changed is as it was typed again (with a separator the command added).
    ~HomeRoots();
    HomeRoots(const HomeRoots&) = delete;
    HomeRoots& operator=(const HomeRoots&) = delete;

  private:
    struct Typed {
        int entry;
        std::string tslot1::*root;
        std::string typed;
        std::string expanded;
    };
    tnsbackup& m_set;
    std::vector<Typed> m_typed;
};

}  // namespace dorvan
