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
//   *exclude=<rules>                         only when the entry has exclusion rules
//   <name> | <time> | <size> | <attr>        one per item of a current destination listing
// A name the line cannot carry as it is goes escaped (setfile/listing_line_name.h).

#include <string>
#include <string_view>

#include "setfile/session.h"

namespace dorvan {

// Reads the set file at path into session.BackupSet, which is expected to be empty: one
// entry per header line, its fields from the key lines, its destList (with destListed set)
// from its listing lines. Every step is traced in the log at level 5. A bad line (a key
// without "=", a listing line that is malformed, whose name leaves the entry's root or is
// not as a writer writes it, a line before the first header) is reported with its line
// number in a message box when ShowErrors is on and in the log at level 1 through
// session.ReportFailure and passed over; reading goes on. SetFileIncomplete tells
// afterwards whether a line was passed over. An empty file, or one of blank lines only, is
// an empty set.
//
// Gives false, with BackupSet empty, when the file cannot be opened or read ("error open
// .dvk file " + path is reported through session.ReportFailure), and when it is not a set
// file: its first line that is not blank is not a section line ("[" ... "]"). Then "Not a
// backup set file: " + path is shown (whatever ShowErrors says) and reported, and nothing
// of the file is read. Touches neither Untitled nor Modified. reportedLines, when given,
// receives the number of bad lines reported.
bool ReadSetFile(Session& session, const std::string& path, int* reportedLines = nullptr);

// ReadSetFile over a set file's text held in memory; name stands for its path in the
// messages.
bool ReadSetText(Session& session, std::string_view text, const std::string& name,
                 int* reportedLines = nullptr);

// Writes every entry of session.BackupSet to the set file at path through a
// FileReplacement (platform/file_replacement.h): a failed save leaves an existing file as
// it was, a symbolic link is followed and stays, mode and owner are kept, a read-only file
// is refused, and the new file is on the disk when the call gives 0. First the file
// systems of session.ChangedFolders are flushed (once each), so that no listing names a copy
// that a power loss could take back; the list is then emptied. A flush that fails writes no
// set file. Changes nothing else in memory. Gives 0, or the errno of the failure, which is
// reported through session.ReportFailure with the text of setFileSaveError.
int WriteSetFile(Session& session, const std::string& path);

// "Error save <path>: <the system's text for err>".
std::string setFileSaveError(const std::string& path, int err);

// The text that WriteSetFile writes for the set.
std::string SetFileText(const tnsbackup& set);

}  // namespace dorvan
