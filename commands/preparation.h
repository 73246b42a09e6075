#pragma once
// The steps that Backup, Compare, Synchronize, Changes to file and Archive share once their
// CommandScope has started: the totals, the destination check, the source scans, the
// comparisons and the review of each entry's plan.

#include "setfile/session.h"

namespace dorvan {

struct PrepareOptions {
    bool synchronize = false;            // no destination question, Compare then BCompare
    bool askDestinationInBatch = false;  // Archive asks even in batch mode
};

// Runs inside a started CommandScope: clears the totals, makes the destination listings
// current, scans, compares and reviews. Gives false when the destination question was
// cancelled; otherwise planned holds the number of planned items.
bool prepareCommand(Session& session, const PrepareOptions& options, int& planned);

// The message shown instead of the totals' own when the review found nothing to do; gives
// whether it was shown.
bool reportNoDifferences(Session& session, int planned);

}  // namespace dorvan
