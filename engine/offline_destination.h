#pragma once
// A destination that is not there is offline, not empty: its root is missing, or it is the
// empty mount point of a disk that is not mounted. Taking it for an emptied backup would
// fill the disk that holds the mount point with a whole backup, and a missing root would
// lose its stored listing. Nothing is made, copied or deleted for an offline destination,
// and its listing is kept as it is.
//
// A mount point is known as one when the system's tables name it, or when an earlier run
// found the root on a file system of its own: the roots found so are remembered in a file of
// the state folder (losing it only loses that second way of knowing).

#include <set>
#include <string>

#include "engine/backup_set.h"
#include "platform/mount_points.h"

namespace dorvan {

// The destination roots last found on a file system of their own, kept in a file.
class OwnDisks {
  public:
    // Reads the file at path; an empty path, or a file that cannot be read, remembers nothing
    // (and an empty path saves nothing).
    explicit OwnDisks(std::string path);
    bool remembers(const std::string& root) const { return m_roots.count(root) > 0; }
    void note(const std::string& root, bool ownDisk);
    // Writes the file when a note changed it; gives 0 or an errno.
    int save();

  private:
    std::string m_path;
    std::set<std::string> m_roots;
    bool m_changed = false;
};

enum class Reach {
    Online,     // there, or no listing to lose
    Missing,    // the root is not there
    Unmounted,  // an empty folder where a disk of its own is expected
};

// Whether entry's destination is there; only one whose listing is current and holds files
// can be offline. Notes in disks whether the root lies on a disk of its own.
Reach destinationReach(const tslot1& entry, OwnDisks& disks,
                       const platform::MountTables& tables = platform::MountTables());

// "<root> is not there: is its disk mounted?"
std::string offlineMessage(const tslot1& entry);

}  // namespace dorvan
