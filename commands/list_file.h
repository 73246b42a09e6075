#pragma once
// The list file of the planned files, and the Changes to file command that writes one.
//
// A list file holds one line per item of every entry's copyList (in the command's run
// records), in set order and then in
// plan order: the full native path of the file on the source side, in the OEM code page,
// ended by CR LF. Nothing else is written.

#include <string>
#include <string_view>

#include "engine/entry_run.h"
#include "setfile/session.h"

namespace dorvan {

// The text in the OEM code page, byte for byte: the list file's lines and the archiver's
// command line.
std::string ToOem(std::string_view text);

// The full source path of one plan item of entry: the entry's source root (the directory
// part of source for a single-file entry) joined with the listing name, made native.
std::string listFileLine(const tslot1& entry, std::string_view name);

// Writes the list file of the whole set at path, replacing any file there through a
// FileReplacement (platform/file_replacement.h), so a failed write (a missing folder, a
// full disk, a read-only file) leaves whatever was at path untouched and no partial file
// behind, and a symbolic link, the mode and the owner are kept. Gives false when the file
// could not be written; errorCode, when given, then receives the errno.
bool WriteListFile(Session& session, const SetRun& run, const std::string& path,
                   int* errorCode = nullptr);

// The failure of WriteListFile as the commands report it: "Error create list file " + path
// in the log at level 1 and, when ShowErrors is on, in a message.
void reportListFileError(Session& session, const std::string& path);

// The Changes to file command: plans every entry as Backup does, asks for a file name in
// the save dialog and writes the list file there, then shows and logs the found totals.
// Nothing is copied and the set is not changed. A cancelled save dialog writes nothing but
// still gives the totals. "Ready" on every way out once the command has started.
void Changestofile1Click(Session& session);

}  // namespace dorvan
