#pragma once
// The directory scanner: lists a tree, or one file, and returns the listing.

#include <memory>
#include <string>
#include <vector>

#include "engine/entry_run.h"
#include "engine/exclusion_rules.h"
#include "engine/facts_watch.h"
#include "engine/hard_links.h"
#include "engine/run_options.h"
#include "engine/run_state.h"

namespace dorvan {

// What one scan found: its own listing, and whether it is all there is.
struct Scanned {
    std::unique_ptr<Listing> list;  // never null
    // The root or a directory below it could not be read (missing, unreadable, or a folder
    // that turned out to be a symbolic link).
    bool incomplete = false;
    // The scan wrote a level-1 line that says why (an unreadable folder or file).
    bool told = false;
    // What the scan saw but passed over for its kind (symbolic links with SymLinks off,
    // FIFOs, sockets, devices): there on the disk, though not listed. Null when none.
    std::unique_ptr<Listing> passedOver;
    // The folders holding listed items whose facts the scan's watch marks (listing form, ""
    // for the root); a folder that holds nothing has a record of its own, marked as a file's.
    std::vector<std::string> changedFolders;
    // The files listed that have more than one name (engine/hard_links.h).
    std::vector<LinkedName> linkedNames;
};

// Lists the tree below path (single false) or the one file path (single true), named
// relative to the root with "\" between levels. What the rules exclude is neither listed nor
// looked into; each excluded folder is logged once, at level 4.
Scanned Search(RunState& session, const std::string& path, bool single,
               const ExclusionRules& rules = ExclusionRules());

// Rescans entry i's destination into its destList, below the root as the command opened it
// (run.roots); sets destListed. The set has changed: the caller marks it so.
void RecheckDest(RunState& session, int i, EntryRun& run);

// The source scan of entry i, taken over into its sourceList; the run record notes whether
// the scan was incomplete (sourceScanIncomplete) or found an empty source (sourceEmpty), and
// keeps what changed in facts since the last complete Backup (engine/facts_watch.h).
// What the command cannot do for a source that could not be read completely is told once,
// in its own words (options.Synchronizing).
// What it passed over for its kind goes to run.sourcePassedOver.
void ScanSource(RunState& session, int i, EntryRun& run, const RunOptions& options = {});

}  // namespace dorvan
