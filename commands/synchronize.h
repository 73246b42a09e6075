#pragma once
// The Synchronize menu: Synchronize, and its Compare.

#include "setfile/session.h"

namespace dorvan {

// Synchronize: Backup in both directions. It runs with the newer-file policy "Copy to
// source" (RunOptions::NewerFile 3), so a newer destination copy is planned back to the
// source without a question; the user's NewerFile setting is neither read nor changed.
// Stale destination listings are rescanned without asking; every entry gets Compare then
// BCompare; entries with copies or a deleteList are reviewed; the copy run (synchronizing,
// so never to the other destination) and the deletion run follow unless it only compares;
// all plans are discarded; the totals go to a message (not in batch mode) and to the log.
void SynchronizeCommand(Session& session);

// Compare of the Synchronize menu: a Synchronize that only compares.
void SyncCompareCommand(Session& session);

}  // namespace dorvan
