#pragma once
// Kept versions: with the setting Versions on, a file that a run is about to overwrite or
// delete is first moved (a rename, never a copy) to
//   <root>/<VersionsFolder>/<YYYY-MM-DD HHMMSS of the run's start>/<its path below the root>
// where the root is the one of the file itself: the destination, or the source for a copy
// back. VersionsFolder names one folder ("old", ".dorvan-versions"); one that names none or
// several levels is not used, and the default is. Each run folder the program makes is
// marked as its own (a folder .dorvan-kept-run in it): only marked run folders are left
// out of a source's scan and removed, once older than VersionsKeep days, at the end of a
// run, so a folder of the user's own that bears the name is backed up like any other.

#include <ctime>
#include <string>
#include <string_view>

#include "engine/entry_run.h"
#include "engine/run_state.h"
#include "platform/kept_files.h"

namespace dorvan {

// Whether a VersionsFolder names exactly one folder: not empty, not "." or "..", no
// separator, no drive.
bool versionsFolderNameValid(std::string_view name);
// The versions folder of a root (a native folder ending with the separator), native and
// without a separator at its end.
std::string versionsFolderOf(const Settings& settings, const std::string& root);
// The versions folder's name below every root.
std::string versionsFolderBelow(const Settings& settings);

// Whether the folder runFolder (native, below root) is a run folder the program made.
bool isMarkedRunFolder(const platform::ConfinedDir& root, std::string_view runFolder);
// Marks this run's folder below root as the program's own, once a file was kept there.
void markRunFolder(RunState& session, const platform::ConfinedDir& root);

// With Versions on and a VersionsFolder that names no single folder, says once that the
// default is used instead: shown, and logged at level 1.
void reportUnusedVersionsFolder(RunState& session);

// The name of a run's folder: its start in local time, "2024-05-01 093000".
std::string runFolderName(std::time_t start);
// The start a run folder's name gives; false for a name of another form.
bool runFolderStart(std::string_view name, std::time_t& start);

// Where this run keeps the file at relative (native) below root, the root of the file
// itself: no root when Versions is off. The run's start is taken at the first call of a
// command that did not set it.
platform::KeepPlace keepPlaceFor(RunState& session, const platform::ConfinedDir& root,
                                 std::string_view relative);

// The full path of a kept file, for the log: the root it was kept below and the path it
// took there.
std::string keptPath(const std::string& rootPath, const std::string& keptAs);

// The end of a run with Versions on and VersionsKeep days: in the versions folder of every
// root of the set that has one, the run folders that began more than VersionsKeep days
// before this run are removed, each logged at level 3 (a failure at level 1). Folders of other
// names, and run folders the program did not mark, are left alone. The roots are reached as the
// command opened them (run).
void pruneVersions(RunState& session, SetRun& run);

}  // namespace dorvan
