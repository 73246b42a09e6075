#pragma once
// Batch mode: "B <file>" or "S <file>" runs Backup or Synchronize on a set file without
// confirmations and saves it back; "V <file>" compares every destination with its source by
// content and changes nothing.

#include <iosfwd>
#include <string>
#include <vector>

#include "setfile/session.h"

namespace dorvan {

// The exit status of a batch run, as diff(1) and rsync tell outcomes apart.
inline constexpr int kExitClean = 0;    // all done (also --help and --version)
inline constexpr int kExitPartial = 1;  // some items failed or were held back; V: differences
inline constexpr int kExitUsage = 2;    // a bad command line
inline constexpr int kExitSetFile = 3;  // the set file cannot be read or is not a set
inline constexpr int kExitRefused = 4;  // refused as a whole: the set in use, or no entry ran
// A run stopped on request; the front end that caught the signal adds its number.
inline constexpr int kExitStopped = 128;

// How much a batch run prints on standard error beside the questions it asks.
enum class Verbosity {
    Quiet,    // only the summary line of a run with errors
    Normal,   // each error, and the summary line of a run with errors
    Verbose,  // also each copied or deleted file and the totals
};

// The options of the command line that shape a batch run.
struct BatchOptions {
    bool dryRun = false;  // the command's Compare: the plan printed, nothing changed or saved
    bool rescan = false;  // every destination rescanned instead of trusting its stored listing
    Verbosity verbosity = Verbosity::Normal;
};

// args are the command-line arguments after the program name and its options. out, when
// given, receives what the verify command found (standard output). Gives the exit status;
// a wrong command line, or a set file that cannot be read, is told in one line that names
// the word or the file and why.
int runBatch(Session& session, const std::vector<std::string>& args,
             const BatchOptions& options = {}, std::ostream* out = nullptr);

}  // namespace dorvan
