#pragma once
// The files of an entry's source that are hard links of each other (one file with several
// names) stay so in the backup: the first name of such a file to be copied is copied, and
// every other name that needs a backup is made a name of that copy, or of a backup of one of
// its names that is up to date already, instead of a copy of its own (setting HardLinks).

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/backup_set.h"
#include "engine/filerec.h"

namespace dorvan {

// A source name of a file with more than one name, and which file it names.
struct LinkedName {
    std::string name;  // listing form
    uint64_t device = 0;
    uint64_t inode = 0;
};

class LinkGroups {
  public:
    // The groups of names, and for each the backup already made for one of its names that
    // the plan leaves as it is (its listing record has the source's time and size).
    LinkGroups(const std::vector<LinkedName>& names, const tslot1& entry, const Plan& plan);

    bool empty() const { return m_groupOf.empty(); }
    // The name is one of several names of a file.
    bool grouped(std::string_view name) const;
    // The backup (native, below the destination root) that the name's backup may be made a
    // name of, or nullptr when there is none yet.
    const std::string* backupFor(std::string_view name) const;
    // The name's backup is in place now, at destRelative.
    void placed(std::string_view name, const std::string& destRelative);

  private:
    std::unordered_map<std::string, size_t> m_groupOf;
    std::vector<std::string> m_backup;  // of each group; empty: none yet
};

}  // namespace dorvan
