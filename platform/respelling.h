#pragma once
// A file copied anew under a spelling of its name that differs from the one its backup had
// only in letter case (a.txt renamed A.txt on the source): what became of the old spelling,
// and how it is done away with, below a root. Paths are relative as confined_dir.h
// describes them; every function gives 0 or an errno.

#include <string_view>

#include "platform/confined_dir.h"

namespace dorvan::platform {

enum class OldSpelling {
    Gone,       // nothing stands under the old spelling
    SameFile,   // both spellings name the new file: the file system folds case
    OtherFile,  // the old copy, left beside the new one by a file system that tells them apart
};

// What the old spelling names now that the new one is written.
int oldSpellingOf(const ConfinedDir& root, std::string_view oldName, std::string_view newName,
                  OldSpelling& what);

// On a file system folding case: gives the one file the new spelling of its last level.
int respellLastLevel(const ConfinedDir& root, std::string_view oldName, std::string_view newName);

// Removes the old copy (a file or a link, never followed; a read-only one too, as it is no
// file of the source any more), then each folder of the old name whose spelling differs
// from the new name's and that this leaves empty, the deepest first.
int removeOldSpelling(const ConfinedDir& root, std::string_view oldName, std::string_view newName);

}  // namespace dorvan::platform
