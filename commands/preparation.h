#pragma once
// The steps that Backup, Compare, Synchronize, Changes to file and Archive share once their
// CommandScope has started: the totals, the destination check, the source scans, the
// comparisons and the review of each entry's plan.

#include "engine/entry_run.h"
#include "engine/run_options.h"
#include "setfile/session.h"

namespace dorvan {

struct PrepareOptions {
    bool askDestinationInBatch = false;  // Archive asks even in batch mode
};

// Runs inside a started CommandScope, with its options and its run records: clears the
// totals, makes the destination listings current, scans, compares and reviews.
// Synchronizing, no destination question is asked and every entry gets Compare then
// BCompare. Gives false when the destination question was cancelled; otherwise planned holds
// the number of planned items. Asked to stop (see FeedbackPort::stopRequested) before every
// plan was made, it marks every entry's run record skipApply and gives true with nothing
// planned, so that the command ends with its totals.
bool prepareCommand(Session& session, const RunOptions& run, SetRun& records,
                    const PrepareOptions& options, int& planned);

// Rescans entry i's destination (RecheckDest) for the command whose run record is run: the
// set is marked changed and the entry's destination row redrawn.
void rescanDestination(Session& session, int i, EntryRun& run);

// The message shown instead of the totals' own when the review found nothing to do; gives
// whether it was shown.
bool reportNoDifferences(Session& session, int planned);

}  // namespace dorvan
