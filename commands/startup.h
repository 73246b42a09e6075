#pragma once
// Program start and shutdown.

#include <string>

#include "setfile/session.h"

namespace dorvan {

// The settings file's path for an executable: the settings folder of
// platform::programFolders (beside a portable executable, the user's configuration folder
// for an installed one), the executable's name cut before the first "." and ".ini". Gives
// that folder through programDir and the folder of the default log through logDir.
std::string settingsFileFor(const std::string& executablePath, std::string* programDir,
                            std::string* logDir = nullptr);

// What a start may write: the settings file's Version and the run log, or nothing at all
// (a dry run leaves every file as it was).
enum class StartWrites { SettingsAndLog, Nothing };

// The start steps up to the hand-over to batch mode: settings read (Version written),
// the log resolved, the start line, the empty set, the title and "Ready". Gives false when
// the settings file cannot be written (the user has been told, the failure is logged, and
// every step still ran, with the values that could be read). With StartWrites::Nothing no
// file is written and the log is off.
bool startSession(Session& session, const std::string& executablePath,
                  StartWrites writes = StartWrites::SettingsAndLog);
// The privilege step of an interactive start.
void enablePrivilegesAtStart(Session& session);
// What shutdownSession does with the set's listings: frees them, or, where the process
// ends right after, leaves them to its end (their records and names go back with the
// process's memory at once, not one by one: 200,000 records took 3 ms). A build that
// checks allocations frees them all the same, so that its leak check sees every block.
enum class ListingsAtEnd { Freed, LeftToTheProcessEnd };
// Releases the set and the settings file and writes the last log line. A session
// already shut down (no settings file) is left as it is, so a second call writes nothing.
void shutdownSession(Session& session, ListingsAtEnd listings = ListingsAtEnd::Freed);

}  // namespace dorvan
