#pragma once
// The content check of the verify command: whether each file of an entry's source has a copy
// of the same bytes below the entry's destination, read from both sides rather than judged
// by time and size. Nothing is changed: no listing of the entry, no file.

#include <functional>
#include <string>

#include "engine/run_state.h"

namespace dorvan {

enum class ContentCheck {
    Differs,        // both files are there and their bytes differ
    Missing,        // the destination has nothing of that name
    Unreadable,     // one of the two could not be read (the error says why)
    StaleFolder,    // the source's folder is empty, the destination's holds files
    FileForFolder,  // the destination holds a file (or a link) where the source has a folder
    FolderForFile,  // the destination holds a folder where the source has a file (or a link)
};

// What the check of one entry found wrong: the source file, its destination copy (full
// native paths), what is wrong and, for Unreadable, the errno.
using ContentReport = std::function<void(const std::string& sourcePath, const std::string& destPath,
                                         ContentCheck what, int err)>;

// Scans entry i's source and destination with the entry's exclusion rules and compares
// every source file with the destination file whose name equals it (letter case ignored, as
// names compare). Files found only on the destination are not looked at. report is called
// for each file that is not a faithful copy; a scan that missed part of either side is
// reported through ReportFailure. Gives the number of files compared.
int CheckEntryContents(RunState& session, int i, const ContentReport& report);

}  // namespace dorvan
