#pragma once
// The File menu of the main window: New, Open, Save, Save as and the close query. They
// manage the one open backup set as a document: SetFileName, Untitled, Modified and the
// window title. Exit only closes the window, which runs FormCloseQuery first.

#include <string>

#include "setfile/session.h"

namespace dorvan {

inline constexpr const char* kSaveChangesQuestion = "Save changes in Dorvane file?";
inline constexpr const char* kSetFileFilter = "DVK files (*.dvk)|*.dvk|All files (*.*)|*.*";

// The window title for a set file: its file-name part, " - " and "Dorvane (DORVAN)".
std::string windowTitleFor(const std::string& setFileName);
// The name of a new set: ProgramDir followed by "noname1.dvk".
std::string defaultSetFileName(const Session& session);
// The folder of the set's file, where the file dialogs start; empty (the home folder) while
// the set is untitled.
std::string setFolder(const Session& session);

// New: does nothing while the session is busy. With Modified set it asks whether to
// save first (Cancel stops; Yes saves, or asks for a name when Untitled, and goes on also
// when that dialog is cancelled, but stops when the file could not be written). Then an
// empty set, totals reset, the lists cleared, the default name with Untitled set, the
// title, Modified clear, "Ready".
void New1Click(Session& session);

// Open: does nothing while the session is busy. Interactively it asks for a file (no
// dialog in batch mode: SetFileName is read). The set and the lists are emptied, then the
// file is read; when it could be read it becomes SetFileName, with Untitled and Modified
// clear and the title and the lists updated; when not, name, title and flags stay. The
// status reads "Ready" afterwards. Gives true when a file was read.
bool Open1Click(Session& session);
// Open without the dialog, for a set named on the command line: the same reading, title and
// lists as Open. Does nothing while the busy marker is shown. Gives true when it was read.
bool OpenSetFile(Session& session, const std::string& path);

// Save: Save as when Untitled; otherwise writes the set to SetFileName and clears
// Modified. A file that cannot be written is reported in a message naming it (always
// shown) and in the log, and Modified stays set. Gives true when the file was written.
bool Save1Click(Session& session);

// Save as: asks for a name (cancel changes nothing), makes it SetFileName with Untitled
// clear, saves and sets the title. Gives true when the file was written.
bool SaveAs1Click(Session& session);

// The close query: whether the main window may close now. Refused while a command runs
// (the session busy), since closing would release the set under that command. With
// Modified set it asks whether to save first: Cancel keeps the window open, No closes, Yes
// saves (or asks for a name) and closes, also when the name dialog is cancelled, but not
// when the file could not be written.
bool FormCloseQuery(Session& session);

}  // namespace dorvan
