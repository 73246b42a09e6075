#pragma once
// The signals that ask a running program to stop (an interrupt from the terminal, a
// termination from the system or a service manager, a hang-up of the terminal): the first
// is noted for the run to stop between two files; a second one ends the process at once. The
// same signal from the same sender again within a tenth of a second is the first one
// delivered twice (timeout(1) sends it to the program and to its process group), not a second.

#include <string>

namespace dorvan::platform {

// From now on the first SIGINT, SIGTERM or SIGHUP is noted (see stopSignal) and the work
// goes on, so that it can stop where nothing is left half done. A second one ends the
// process at once with status 128 + its number, after a line on standard error; a copy then
// in progress is left under its temporary name only, never as a partial file under the
// target's name.
void catchStopSignals();

// The number of the first stop signal caught, 0 while none came.
int stopSignal();

// The signal's name as a person reads it ("SIGINT"); "signal <n>" for others.
std::string stopSignalName(int signal);

}  // namespace dorvan::platform
