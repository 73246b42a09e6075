#pragma once
// How one command runs, fixed when it starts and passed down to what it drives. A command
// never changes a setting, nor a field of the session, to change how it runs: the settings
// stay the user's (an Options dialog saved during a Synchronize must not store its policy),
// and what a command does cannot leak into the next one.

#include <cstdint>

#include "support/settings.h"

namespace dorvan {

struct RunOptions {
    // Every plan is shown and nothing is copied or deleted.
    bool CompareOnly = false;
    // Synchronize: copies go both ways, and never to the other destination.
    bool Synchronizing = false;
    // Nobody is there to answer: questions that would decide what is deleted are not asked.
    bool BatchMode = false;
    // What is done with a destination file newer than its source, as the NewerFile setting
    // says it (0 ask, 1 don't touch, 2 overwrite, 3 copy to source): the user's setting for a
    // Backup, "copy to source" for a Synchronize.
    int32_t NewerFile = settingDefault(&Settings::NewerFile);
};

}  // namespace dorvan
