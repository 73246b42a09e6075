#pragma once
// Path auto-setting: four commands that fill in, in one go, the destinations (Destination
// menu) or the other destinations (OtherDest menu) that entries do not have yet. The user
// types a base path in the Enter path dialog; the "(base)" commands give every entry whose
// field is empty that base path, the "(add)" commands give each such entry the base path
// followed by the entry's source, so sources from several places are mirrored below one
// backup root. A path that does not exist yet is offered for creation. A field that already
// holds a path is never changed; neither is destListed. Filling a path sets Modified, so
// that closing the window asks to save it. The typed path may begin with "~" for the home
// folder; a relative one is refused with a message.

#include <optional>
#include <string>

#include "setfile/session.h"

namespace dorvan {

// The path an "(add)" command derives from a source below base (which ends with the
// separator), or nothing for a source it cannot place:
// - an absolute native source ("/home/ann/Web/") gives base + the source less its leading
//   "/" ("/backup/" gives "/backup/home/ann/Web/");
// - a source with a drive or other ":" ("C:\Projects\Web\") gives base + the part after the
//   first ":", less one leading "\" or "/" ("D:\" gives base itself);
// - any other source (empty, a network path "\\server\share\") gives nothing.
// A single file's path gives a path named after the file, with no separator appended.
std::optional<std::string> derivedPath(const std::string& base, const std::string& source);

// Destination > "Set all path (base)": every empty destination becomes the base path. When
// the base directory is missing, asks once "Create directory \"p\"?" (Yes, No, Cancel): Yes
// creates it (with its parents) and sets the paths only when it exists afterwards, No sets
// them without creating, Cancel sets nothing. A failed creation is shown whatever
// ShowErrors says and logged at level 1; a creation at level 3. Needs a non-empty set.
void Autosetbasepath1Click(Session& session);

// Destination > "Set all path (add)": every empty destination becomes its derived path.
// Each missing directory is asked for (Yes, No, Cancel, All): Yes creates it and sets the
// path when it then exists, No sets it without creating, All creates this and every later
// directory of the run without asking, Cancel stops (entries before keep their paths).
void Autosetaddpath1Click(Session& session);

// OtherDest > "Set all path (base)": as Autosetbasepath1Click for the other destinations;
// only while "Other copy destination" is checked.
void Setallpathbase1Click(Session& session);

// OtherDest > "Set all path (add)": as Autosetaddpath1Click for the other destinations;
// only while "Other copy destination" is checked.
void Setallpathadd1Click(Session& session);

}  // namespace dorvan
