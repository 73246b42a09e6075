#pragma once
// The backup set file (.dvk): a line-oriented text file holding, for every entry of the set
// in order, its three paths, its single-file mark and its stored destination listing.
//
// Layout of one entry (every line ends with CR LF):
//   [List<position>]
//   *source=<source>
//   *destination=<destination>
//   *adestination=<other destination, possibly empty>
//   *single                                  only for a single-file entry
//   <name> | <time> | <size> | <attr>        one per item of a current destination listing

#include <string>

#include "setfile/session.h"

namespace dorvan {

// Reads the set file at path into session.BackupSet, which is expected to be empty: one
// entry per header line, its fields from the key lines, its destList (with destListed set)
// from its listing lines. Every step is traced in the log at level 5. A bad line (a key
// without "=", a listing line that is malformed or whose name leaves the entry's root) is
// reported with its line number in a message box when ShowErrors is on and in the log at
// level 1 through session.ReportFailure and passed over; reading goes on. SetFileIncomplete
// tells afterwards whether a line was passed over.
//
// Gives false when the file cannot be opened or read: "error open .dvk file " + path is
// reported through session.ReportFailure and BackupSet stays empty. Touches
// neither the window nor Untitled and Modified. reportedLines, when given, receives the
// number of bad lines reported.
bool ReadSetFile(Session& session, const std::string& path, int* reportedLines = nullptr);

// Writes every entry of session.BackupSet to the set file at path. The text goes into a
// temporary file beside the target, which is renamed over the target only once it is
// complete, so a failed save leaves an existing file as it was (a symbolic link is followed
// and stays in place; the mode of the file replaced is kept). Changes nothing in memory.
// Gives 0, or the errno of the failure, which is reported through session.ReportFailure with
// the text of setFileSaveError.
int WriteSetFile(Session& session, const std::string& path);

// "Error save <path>: <the system's text for err>".
std::string setFileSaveError(const std::string& path, int err);

}  // namespace dorvan
