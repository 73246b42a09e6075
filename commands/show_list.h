#pragma once
// The differences list builder: lays out one entry's plan as a differences table, shows it
// through the window port and carries the user's "don't touch" marks back into the plan.

#include <string>

#include "engine/entry_run.h"
#include "ports/differences_table.h"
#include "setfile/session.h"

namespace dorvan {

// Builds the table of the entry's copyList (sections 1 and 2) and deleteList (section 3, only
// when the run has one), with the bounds a, b, c. A missing copyList reads as empty.
void buildDifferencesTable(const tslot1& entry, const EntryRun& run, DifferencesTable& table,
                           Session& session);

// Copies the marks of a reviewed table back: every file row whose code is a marked one sets
// the action of the record at the position in its column 4 to exactly acDontTouch.
void writeBackMarks(const DifferencesTable& table, const EntryRun& run);

// Shows the entry's plan (in its run record) in the differences window titled caption and writes
// the marks back, whatever the window's result. Gives 1 for OK, 2 for Cancel or the close box. With
// the session's planOutput set, the plan is printed there instead (planText) and the result is 2:
// nothing is marked.
int ShowList(Session& session, const tslot1& entry, const EntryRun& run,
             const std::string& caption);

}  // namespace dorvan
