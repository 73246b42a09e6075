#pragma once
// The directory scanner: lists a tree, or one file, into session.FoundList.

#include <string>

#include "engine/exclusion_rules.h"
#include "engine/run_state.h"

namespace dorvan {

// Lists the tree below path (single false) or the one file path (single true) into a fresh
// FoundList, named relative to the root with "\" between levels. Sets FoundListIncomplete
// when the root or a directory below it could not be read. What the rules exclude is
// neither listed nor looked into; each excluded folder is logged once, at level 4.
void Search(RunState& session, const std::string& path, bool single,
            const ExclusionRules& rules = ExclusionRules());

// Rescans entry i's destination into its destList; sets destListed and Modified.
void RecheckDest(RunState& session, int i);

// The source scan of entry i, taken over into its sourceList (sourceScanIncomplete follows).
void ScanSource(RunState& session, int i);

}  // namespace dorvan
