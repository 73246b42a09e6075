#pragma once
// The Synchronize menu: Synchronize, and its Compare.

#include "setfile/session.h"

namespace dorvan {

// Synchronize: Backup in both directions. For its whole length NewerFile reads 3 ("Copy to
// source"), so a newer destination copy is planned back to the source without a question;
// the setting is put back on every way out. Stale destination listings are rescanned
// without asking; every entry gets Compare then BCompare; entries with copies or a
// deleteList are reviewed; the copy run (with Synchronizing set, so never to the other
// destination) and the deletion run follow unless CompareOnly is set; all plans are
// discarded; the totals go to a message (not in batch mode) and to the log.
void SynchronizeCommand(Session& session);

// Compare of the Synchronize menu: Synchronize with CompareOnly set.
void SyncCompareCommand(Session& session);

// The menu items' handlers.
inline void Syncronize1Click(Session& session) {
    SynchronizeCommand(session);
}
inline void Compare2Click(Session& session) {
    SyncCompareCommand(session);
}

}  // namespace dorvan
