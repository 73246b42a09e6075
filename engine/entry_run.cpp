/*
 * Hands out each entry's run record and, on clearing, drops the plans before the retired listing
 * records they may point at.
 */
#include "engine/entry_run.h"

namespace dorvan {

SetRun::SetRun(tnsbackup& set) : m_set(set) {}

const EntryRun& SetRun::operator[](int i) const {
    static const EntryRun none;
    // A negative i becomes a huge size_t and so also reads as the empty record.
    return static_cast<size_t>(i) < m_entries.size() ? m_entries[static_cast<size_t>(i)] : none;
}

void SetRun::clear() {
    m_entries.clear();
    for (int i = 0; i < m_set.Count(); ++i) {
        tslot1& entry = m_set[i];
        if (entry.sourceList) entry.sourceList->releaseRetired();
        if (entry.destList) entry.destList->releaseRetired();
    }
}

}  // namespace dorvan
