#pragma once
// The run log: one time-stamped line per event, filtered by LogLevel, appended whole to the
// file named LogFileName. The file stays open between lines and is looked at again before
// each write, so a log moved away, rotated or deleted during a run is followed by a fresh
// file at that path, and another program appending to it never tears a line.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "support/settings.h"

namespace dorvan {

class LogWriter;

// The level of lines for whoever develops the program (the set-file reader's trace, the
// review's steps): only a log at LogLevel 10 or more has them, never one a user set to
// the levels the Options dialog names 0 to 5.
inline constexpr int kLogDebug = 10;

class RunLog {
  public:
    RunLog();
    // Writes every line still on its way, then closes the file.
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    std::string LogFileName;
    int32_t LogLevel = settingDefault(&RunLog::LogLevel);
    // Megabytes (of 1,048,576 bytes) past which the log is moved aside when a run starts
    // (support/log_rotation.h), keeping LogKeep generations; 0: no limit.
    int32_t LogMaxSize = settingDefault(&RunLog::LogMaxSize);
    int32_t LogKeep = settingDefault(&RunLog::LogKeep);

    // Also told every line of level echoUpTo or less, whatever LogLevel says and whether or
    // not the file takes it: a batch run prints its errors on standard error.
    std::function<void(std::string_view message, int level)> echo;
    int echoUpTo = 0;

    // Appends the date and time, a blank, the message and CR LF when level <= LogLevel.
    // The line reaches the file with the log's next write, which another thread makes at
    // once (see support/log_writer.h); a line that cannot be appended is lost silently.
    // Lines are events in order: one thread at a time writes them.
    void WriteLog(std::string_view message, int level) const;
    // The same for a message made of pieces one after the other, which costs no string of
    // its own: for the lines written for every file.
    void WriteLog(std::initializer_list<std::string_view> message, int level) const;

    // Lines made with appendLogLine (count of them, one after the other), all of level:
    // written as WriteLog would have written each. For lines made on other threads that the
    // echo never hears (level above echoUpTo).
    void WriteMade(std::string_view lines, uint64_t count, int level) const;

    // Returns once every line written so far is in the file (or lost), for a reader in
    // this process.
    void Flush() const;

    // While one is alive, the lines written (by the thread that writes them all) are kept
    // together and handed to the log's writer at once when it ends, or once they are many:
    // a loop that logs a line for every file takes the writer's lock once for many lines
    // instead of once a line, and the thread writing the file is not woken, or waited for,
    // a line at a time. The lines, their order and their time stamps are the same. For
    // loops that end soon (a folder scanned, a batch of listing lines): gathered lines
    // reach the file only when they are handed over.
    class Gathering {
      public:
        explicit Gathering(const RunLog& log);
        ~Gathering();
        Gathering(const Gathering&) = delete;
        Gathering& operator=(const Gathering&) = delete;

      private:
        const RunLog& m_log;
    };

    // Between two runs (at start, and before each command of the window): a log past
    // LogMaxSize is moved aside, so the run that begins keeps all its lines in the log.
    void BetweenRuns() const;

  private:
    void gather(std::span<const std::string_view> pieces, uint64_t lines) const;
    void handOverGathered() const;

    std::unique_ptr<LogWriter> m_writer;
    // Lines kept by a Gathering, for the file named m_gatheredFor.
    mutable int m_gatherings = 0;
    mutable std::string m_gathered;
    mutable uint64_t m_gatheredLines = 0;
    mutable std::string m_gatheredFor;
};

// Appends one line as WriteLog writes it (the time stamp of now, a blank, the message's
// pieces, CR LF) to out, for RunLog::WriteMade. Any thread may make lines at once.
void appendLogLine(std::string& out, std::initializer_list<std::string_view> message);

// The text with CR and LF written as \r and \n, so that a path holding them (Linux allows
// them in names) stays on one log line.
std::string printable(std::string_view text);
// The same without a copy when the text holds no CR or LF; otherwise made in spare.
std::string_view printable(std::string_view text, std::string& spare);

// Resolves the log at start from the key "log" ("-" is dorvan.log in logDir), creating
// the file only when it does not exist (an existing log is never emptied), with the
// fallbacks and messages of a log that cannot be opened. A path naming anything but a
// regular file (a FIFO, a device, a folder) counts as a log that cannot be opened; it is
// never opened for writing or waited on. Returns the message to show the user (an error only
// when showErrors, or the new log's name), empty when there is none: the log sits below
// every port, so the caller shows it.
std::string OpenLog(RunLog& log, SettingsFile& settings, const std::string& logDir,
                    bool showErrors);

}  // namespace dorvan
