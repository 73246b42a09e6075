#pragma once
// The Options command (Options > "Options"): shows the settings of section COMMON other
// than Version and log in the Options dialog, and on "Ok" stores the edited values in
// memory and writes them to the settings file at once.

#include <cstdint>

#include "ports/options_dialog.h"
#include "setfile/session.h"

namespace dorvan {

// The dialog's values from the session's settings and log level. A LogLevel above 5 shows
// "Debug" (item 5), one below 0 "None"; "Copy access rights" is enabled only when
// platformId is 2.
OptionsDialog optionsFromSession(const Session& session, int32_t platformId);

// Options1Click on this platform.
void Options1Click(Session& session);

// Shows the dialog as on a platform of this id. On "Ok" (result 1) the values go back into
// the session (LogLevel takes the log item's index) and the keys of the settings table
// (checkAttr, ShowDifference, ShowProgress, ShowErrors, LogLevel, checkFree, NewerFile,
// ExistFile and NTCopy) are written in its order. A write that fails is shown in a message naming
// the settings file and the later keys are not written; the values in memory stay changed. Any
// other result changes nothing. An item the dialog gives outside its range (no log item or no radio
// item selected) keeps the value it had, and "Copy access rights" stays off while disabled.
void Options1Click(Session& session, int32_t platformId);

}  // namespace dorvan
