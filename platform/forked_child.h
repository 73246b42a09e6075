#pragma once
// Tells a process made by fork from the program it copies. A forked child has none of the
// program's threads and may end with _exit, which runs no destructors, so an object that
// hands work to a thread of its own does that work itself there.

namespace dorvan::platform {

// True in a process made by fork (at any depth) from the one that started the program.
bool inForkedChild();
// How many forks lie between the process that started the program and this one (0 in
// that process): threads started at one depth are not there at another.
unsigned forkDepth();

}  // namespace dorvan::platform
