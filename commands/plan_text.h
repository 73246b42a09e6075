#pragma once
// The plan of one entry as plain text, for a dry run of batch mode: a heading, one line per
// planned file and the section totals. Scripts read it, so its form is fixed (the manual
// page documents it):
//
//   differences from /home/ann/letters/ to /media/backup/letters/
//   N<TAB>2048<TAB>2026/ann.txt
//   C<TAB>512<TAB>notes.txt
//   total to destination: 1 file, 2048 bytes
//   total to source: 1 file, 512 bytes
//
// A file line is the action's letter (as the differences window draws it), the size in
// bytes and the name with "/" between levels, separated by tabs; no other line begins with
// a letter and a tab. The totals name each section of the differences window: to the
// destination and to the source always, the deletions when the run has a deletion plan.

#include <string>

#include "engine/entry_run.h"

namespace dorvan {

std::string planText(const EntryRun& run, const std::string& heading);

}  // namespace dorvan
