#pragma once
// The Archive command: plans every entry as Backup does, writes the list file of the planned
// files and starts an outside archiver on it, configured by the sections ARC0 to ARC9 of the
// settings file, then may record the archived files in the destination listings.

#include <string>

#include "setfile/session.h"

namespace dorvan {

class ArchiverDialog;
class SettingsFile;

// The archiver program when a section names none: the archiver's name on this platform.
inline constexpr const char* kDefaultArchiverProgram = "rar";
inline constexpr int kArchiverSections = 10;

// "ARC" followed by n in decimal ("ARC-1" for no chosen archiver, a section never there).
std::string archiverSection(int n);

// The archiver check: when no file exists at the exact path that run of ARC0 gives (a bare
// name is looked for in the current directory), "arhiver \"" + run + "\" not found" goes to
// the log at level 1 and, when ShowErrors is on, to a message.
void checkArchiver(Session& session, const SettingsFile& settings);

// Fills the dialog for its first run: the names of every section from ARC0 to ARC9 that has
// one, in section order; the first chosen; Name, Options, the volume group and Size from
// ARC0; Path from the selected destination (or other destination, when that box is ticked).
void fillArchiverDialog(Session& session, ArchiverDialog& dialog, const SettingsFile& settings);

// The command line, piece by piece and unchecked: run, comm, the options, the path and
// name, the list file after "@" in double quotes, and the volume part that the selected
// volume choice adds (enabled or not): " -v" + size + "k", "b" or nothing for choices 1, 2
// and 3, nothing for choice 0 or none.
std::string archiverCommandLine(const ArchiverDialog& dialog, const std::string& run,
                                const std::string& comm, const std::string& listFile);

// The command. Nothing is written or started when the review finds nothing (with
// ShowDifference on), no archiver is configured or the dialog is cancelled. A start that
// fails is reported with the system's error number and text, asks nothing and leaves the
// set unchanged. "Ready" on every way out once the command has started.
void Archive1Click(Session& session);

}  // namespace dorvan
