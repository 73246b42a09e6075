#pragma once
// Where the program keeps its settings file and its default run log.
//
// An installed program is one whose executable sits in a folder named bin/ with the files
// that the install rules put beside it under ../share/ (the layout of `cmake --install`
// and of the package, whatever the prefix). It keeps its settings in the user's
// configuration folder and its log in the user's state folder, never beside the
// executable: bin/ is shared by other programs, and under /usr/local or ~/.local it may
// well be writable. Any other copy (a build tree, a folder on a stick) is portable: both
// files beside the executable, or in the configuration folder when that folder cannot be
// written.

#include <string>

namespace dorvan::platform {

struct ProgramFolders {
    std::string settingsDir;  // ends with the separator
    std::string logDir;       // ends with the separator
    bool installed = false;
};

// Whether executableDir is the bin/ folder of an installed program: one of the files that
// the install rules put under share/ is found in ../share/.
bool isInstalledLayout(const std::string& executableDir);

// The folders for the executable at executablePath. The user's folders that are chosen are
// created when missing; one that cannot be created shows itself at the first write.
ProgramFolders programFolders(const std::string& executablePath);

}  // namespace dorvan::platform
