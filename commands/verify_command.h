#pragma once
// The verify command (batch "V <file.dvk>"): every entry's destination compared with its
// source by content, nothing changed.

#include <iosfwd>

#include "setfile/session.h"

namespace dorvan {

// Runs in a CommandScope over the open set: compares every file of each entry's source (its
// exclusion rules applied) with its copy below the destination by content. Each file that is
// not a faithful copy is written to out, when given, as one line "<what><TAB><destination
// path>", what being "differs", "missing" or "unreadable"; and to the log at level 1
// through ReportFailure, so the run counts as failed. The totals go to the log at level 2:
// "Verify: compared <n> files   differ <d>   missing <m>   unreadable <u>". No listing, set
// file or file is changed. Gives whether the command ran and every file matched.
bool VerifyCommand(Session& session, std::ostream* out);

}  // namespace dorvan
