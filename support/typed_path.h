#pragma once
// A path as the user types it into a path field. "~" and "~/..." stand for the home folder,
// as in a shell; any other path must be a full one, since a relative path would depend on
// the folder the program happened to be started from (a typed "~/bkp" used to create a
// folder named "~" there).

#include <string>

namespace dorvan {

struct TypedPath {
    std::string path;   // the full path; the text as typed when it was refused
    std::string error;  // why it was refused; empty when it was not

    bool refused() const { return !error.empty(); }
};

// The typed text as a full path: "~" and "~/..." expanded to the home folder, a full path
// kept as it is, an empty text kept empty (nothing typed). Anything else is refused.
TypedPath resolveTypedPath(const std::string& text);

}  // namespace dorvan
