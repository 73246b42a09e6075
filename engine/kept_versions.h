#pragma once
// Kept versions: with the setting Versions on, a file that a run is about to overwrite or
// delete is first moved (a rename, never a copy) to
//   <versions folder>/<YYYY-MM-DD HHMMSS of the run's start>/<its path below the root>
// where the versions folder is VersionsFolder below the root of the file (the destination,
// or the source for a copy back), or VersionsFolder itself when it is absolute (it must
// then lie on the same file system). No run scans, lists or deletes the versions folder
// (engine/exclusion_rules.h); a run ends by removing its run folders older than
// VersionsKeep days.

#include <ctime>
#include <string>
#include <string_view>

#include "engine/entry_run.h"
#include "engine/run_state.h"
#include "platform/kept_files.h"

namespace dorvan {

// The versions folder of a root (a native folder ending with the separator), native and
// without a separator at its end: VersionsFolder below the root, or VersionsFolder itself
// when it is absolute.
std::string versionsFolderOf(const Settings& settings, const std::string& root);
// The versions folder's native path below root ("", when it does not lie below it).
std::string versionsFolderBelow(const Settings& settings, const std::string& root);

// The name of a run's folder: its start in local time, "2024-05-01 093000".
std::string runFolderName(std::time_t start);
// The start a run folder's name gives; false for a name of another form.
bool runFolderStart(std::string_view name, std::time_t& start);

// Where this run keeps the file at relative (native) below root, one of the roots the command
// opened for the entry (an absolute versions folder is opened among them):
// no root when Versions is off. With Versions on and no place to be had (an
// absolute versions folder that cannot be made or opened), no root and the errno in error.
// The run's start is taken at the first call of a command that did not set it.
platform::KeepPlace keepPlaceFor(RunState& session, EntryRoots& roots,
                                 const platform::ConfinedDir& root, std::string_view relative,
                                 int& error);

// The full path of a kept file, for the log: the root it was kept below (rootPath, the root
// of the file itself, or the absolute versions folder) and the path it took there.
std::string keptPath(const RunState& session, const std::string& rootPath,
                     const std::string& keptAs);

// The end of a run with Versions on and VersionsKeep days: in the versions folder of every
// root of the set that has one, the run folders that began more than VersionsKeep days
// before this run are removed, each logged at level 3 (a failure at level 1). Folders of other
// names are left alone. The roots are reached as the command opened them (run).
void pruneVersions(RunState& session, SetRun& run);

}  // namespace dorvan
