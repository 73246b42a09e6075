#pragma once
// The Backup command and the Compare command of the BackUp menu.

#include "setfile/session.h"

namespace dorvan {

// Backup: makes the destination listings current (asking, except in batch mode, before
// rescanning one), scans every source, compares, shows each entry's plan for review,
// copies and reports the totals in a message and in the log.
// Does nothing on an empty set, shows "source path N<k> should be filled" (or
// "destination path ...") for the first entry missing a path, and does nothing while the
// session is busy. The plans are discarded on every way out.
void BackupCommand(Session& session);

// Compare: Backup that only compares (RunOptions::CompareOnly): every plan is shown and
// nothing is copied.
void CompareCommand(Session& session);

}  // namespace dorvan
