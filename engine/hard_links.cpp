#include "engine/hard_links.h"

#include <map>
#include <utility>

#include "engine/confinement.h"

namespace dorvan {

namespace {

// The name's backup is what the source holds: its record has the source's time and size.
bool backedUp(const tslot1& entry, std::string_view name) {
    if (!entry.sourceList || !entry.destList) return false;
    const int s = entry.sourceList->IndexOf(name);
    const int d = entry.destList->IndexOf(name);
    if (s < 0 || d < 0 || entry.destList->Name(d) != name) return false;
    const tfileinfo& src = *entry.sourceList->Record(s);
    const tfileinfo& dest = *entry.destList->Record(d);
    return src.time == dest.time && src.size == dest.size && !dest.isLink() && !dest.isFolder();
}

}  // namespace

LinkGroups::LinkGroups(const std::vector<LinkedName>& names, const tslot1& entry,
                       const Plan& plan) {
    std::map<std::pair<uint64_t, uint64_t>, size_t> groups;
    for (const LinkedName& n : names) {
        const auto [at, added] = groups.emplace(std::pair{n.device, n.inode}, m_backup.size());
        if (added) m_backup.emplace_back();
        m_groupOf.emplace(n.name, at->second);
        std::string& backup = m_backup[at->second];
        if (backup.empty() && plan.IndexOf(n.name) < 0 && backedUp(entry, n.name))
            backup = belowRoot(n.name);
    }
}

bool LinkGroups::grouped(std::string_view name) const {
    return !m_groupOf.empty() && m_groupOf.count(std::string(name)) > 0;
}

const std::string* LinkGroups::backupFor(std::string_view name) const {
    const auto it = m_groupOf.find(std::string(name));
    if (it == m_groupOf.end() || m_backup[it->second].empty()) return nullptr;
    return &m_backup[it->second];
}

void LinkGroups::placed(std::string_view name, const std::string& destRelative) {
    const auto it = m_groupOf.find(std::string(name));
    if (it != m_groupOf.end() && m_backup[it->second].empty()) m_backup[it->second] = destRelative;
}

}  // namespace dorvan
