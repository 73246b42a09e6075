/*
 * Tells a destination that is offline from one that is merely new or empty, by combining the
 * stored listing, what stands at the root now and the roots earlier runs noted as separate file
 * systems. Those notes gather in memory as destinations are checked and reach the disk only
 * through save().
 */
#include "engine/offline_destination.h"

#include <cerrno>
#include <utility>
#include <vector>

#include "engine/lost_destination.h"
#include "engine/state_lines.h"
#include "platform/file_facts.h"

namespace dorvan {

OwnDisks::OwnDisks(std::string path) : m_path(std::move(path)) {
    for (std::string& root : readStateLines(m_path)) m_roots.insert(std::move(root));
}

void OwnDisks::note(const std::string& root, bool ownDisk) {
    // A path with a line break cannot stand on a line: such a root is never remembered.
    if (root.find_first_of("\r\n") != std::string::npos) return;
    // Counts as a change only if the set really gained or lost the root, so repeated notes cause
    // no write.
    const bool changed = ownDisk ? m_roots.insert(root).second : m_roots.erase(root) > 0;
    m_changed = m_changed || changed;
}

int OwnDisks::save() {
    if (!m_changed || m_path.empty()) return 0;
    const int rc =
        writeStateLines(m_path, std::vector<std::string>(m_roots.begin(), m_roots.end()));
    // After a failed write the mark stays set, so a later save() tries again.
    if (rc == 0) m_changed = false;
    return rc;
}

Reach destinationReach(const tslot1& entry, OwnDisks& disks, const platform::MountTables& tables) {
    const bool listed = entry.destListed && entry.destList && !entry.destList->empty();
    const std::string root = entry.destinationRoot();
    platform::FileFacts facts;
    platform::EntryKind kind = platform::EntryKind::Other;
    const int rc = platform::statEntry(root, facts, kind);
    if (rc == ENOENT || rc == ENOTDIR) return listed ? Reach::Missing : Reach::Online;
    if (rc != 0 || kind != platform::EntryKind::Directory) return Reach::Online;
    if (platform::onFileSystemOfItsOwn(root)) {
        disks.note(root, true);
        return Reach::Online;
    }
    // Without a listing there is nothing to lose, and the folder walk in destinationLost is
    // spared.
    if (!listed) return Reach::Online;
    const bool empty = destinationLost(entry);
    if (empty && (disks.remembers(root) || platform::namedAsMountPoint(root, tables)))
        return Reach::Unmounted;
    // Files written into the folder itself: it is where the backup lives now.
    if (!empty) disks.note(root, false);
    return Reach::Online;
}

std::string offlineMessage(const tslot1& entry) {
    return entry.destinationRoot() + " is not there: is its disk mounted?";
}

}  // namespace dorvan
