#pragma once
// The run log: one time-stamped line per event, filtered by LogLevel, the file opened,
// appended to and closed for every line.

#include <cstdint>
#include <string>
#include <string_view>

#include "support/settings.h"

namespace dorvan {

class WindowPort;

class RunLog {
  public:
    std::string LogFileName;
    int32_t LogLevel = settingDefault(&RunLog::LogLevel);

    // Appends the date and time, a blank, the message and CR LF when level <= LogLevel.
    // A line that cannot be appended is lost silently.
    void WriteLog(std::string_view message, int level) const;
};

// Resolves the log at start from the key "log" ("-" is dorvan.log in logDir), creating
// the file only when it does not exist (an existing log is never emptied), with the
// fallbacks and messages of a log that cannot be opened.
void OpenLog(RunLog& log, SettingsFile& settings, const std::string& logDir, bool showErrors,
             WindowPort& port);

}  // namespace dorvan
