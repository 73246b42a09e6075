#pragma once
// The steps that Backup, Compare, Synchronize, Changes to file and Archive share: the path
// checks, the busy marker, the totals, the destination check, the source scans, the
// comparisons and the review of each entry's plan.

#include "engine/session.h"

namespace dorvan {

struct PrepareOptions {
    bool synchronize = false;            // no destination question, Compare then BCompare
    bool askDestinationInBatch = false;  // Archive asks even in batch mode
};

enum class Prepared {
    NotStarted,  // empty set, a missing path (its message shown) or busy: nothing changed
    Cancelled,   // the destination question was cancelled; the caller sets "Ready"
    Ready,       // planned holds the running count of planned items
};

Prepared prepareCommand(Session& session, const PrepareOptions& options, int& planned);

}  // namespace dorvan
