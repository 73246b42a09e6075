#pragma once
// Entries whose roots overlap are refused when a command starts. A source inside its
// destination (or its other destination) has Synchronize delete the files it just copied;
// a destination inside its source backs the backup up into itself on every run.

#include "engine/entry_run.h"
#include "engine/run_state.h"

namespace dorvan {

// Refuses every entry whose source root lies inside its destination or its other
// destination, or either of those inside its source root (the same folder counts; a
// single-file entry only when its file would be copied onto itself). The roots are compared
// by identity, each as opened for this command (platform/folder_identity.h), so neither a
// symbolic link, "..", another letter case nor a bind mount can hide an overlap; a root not
// there yet by its real path. Each refusal is shown naming both paths, logged at level 1 and
// counted as a failure of the run; the entry's run record gets rootsRefused. The roots opened stay
// open in the run records for the rest of the command.
void refuseOverlappingRoots(RunState& session, SetRun& run);

}  // namespace dorvan
