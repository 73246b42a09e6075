#pragma once
// "Exclude..." in the Source menu: the editing of the selected entry's exclusion rules.

#include "setfile/session.h"

namespace dorvan {

// Shows the selected entry's rules one per line for editing; on OK the lines, trimmed and
// without the empty ones, become its rules and, when they changed, the set is marked
// changed. A rule holding "|" cannot be stored in a set file: it is refused with a message
// naming it and the other rules are taken. Does nothing without a selected entry or while
// a command runs.
void Exclude1Click(Session& session);

// The dialog's text for a rules text: one rule a line.
std::string rulesAsLines(const std::string& rules);
// The rules text of the dialog's lines (LF, CR or CR LF between them).
std::string rulesFromLines(const std::string& lines);

}  // namespace dorvan
