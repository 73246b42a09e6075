#pragma once
// The directory scanner: lists a tree, or one file, into session.FoundList.

#include <string>

#include "engine/run_state.h"

namespace dorvan {

// Lists the tree below path (single false) or the one file path (single true) into a fresh
// FoundList, named relative to the root with "\" between levels. Sets FoundListIncomplete
// when the root or a directory below it could not be read.
void Search(RunState& session, const std::string& path, bool single);

// Rescans entry i's destination into its destList; sets destListed and Modified.
void RecheckDest(RunState& session, int i);

// The source scan of entry i, taken over into its sourceList (sourceScanIncomplete follows).
void ScanSource(RunState& session, int i);

}  // namespace dorvan
