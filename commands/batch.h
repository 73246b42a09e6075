#pragma once
// Batch mode: "B <file>" or "S <file>" runs Backup or Synchronize on a set file without
// confirmations and saves it back.

#include <string>
#include <vector>

#include "setfile/session.h"

namespace dorvan {

inline constexpr int kExitClean = 0;
inline constexpr int kExitRunErrors = 1;
inline constexpr int kExitUsage = 2;

// args are the command-line arguments after the program name. Gives the exit status.
int runBatch(Session& session, const std::vector<std::string>& args);

}  // namespace dorvan
