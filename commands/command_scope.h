#pragma once
// The scope every command of the set runs in, and the one writer of their totals.
//
// A command starts only on a set whose every entry has both paths, each a full path or one
// from the home folder (commands/home_roots.h), while no other command
// runs and while no other Dorvane run works on the set's file (the scope holds the file's
// lock); from then until the scope ends the session is busy. The scope owns the command's run
// records (engine/entry_run.h): however the command ends (done, cancelled, refused halfway),
// they go with the scope, with the plans and roots they hold, and "Ready" is put back.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/home_roots.h"
#include "engine/entry_run.h"
#include "engine/run_options.h"
#include "setfile/run_lock.h"
#include "setfile/session.h"

namespace dorvan {

// What the scope checks before it claims the session.
enum class StartCheck {
    // The set is not empty and each entry has a source and a destination; the message of the
    // first entry lacking one is shown ("source path N<k> should be filled").
    SetAndPaths,
    // The caller made its own checks.
    None,
};

class CommandScope {
  public:
    // Claims the session for one command when the check passes, no command runs and the set
    // file's lock can be had; nothing is changed otherwise (a lock held by another run is
    // reported, see RunLock).
    explicit CommandScope(Session& session, StartCheck check = StartCheck::SetAndPaths);
    // The same for a command that runs with these options (userOptions of the session, with
    // its own mode set).
    CommandScope(Session& session, const RunOptions& options,
                 StartCheck check = StartCheck::SetAndPaths);
    // When started: the run records go and the session is ready again.
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

    bool started() const { return m_started; }
    // How this command runs, fixed when it started.
    const RunOptions& options() const { return m_options; }
    // The command's run records, one for each entry; only while started.
    SetRun& run() const { return *m_run; }

  private:
    Session& m_session;
    const RunOptions m_options;
    std::unique_ptr<SetRun> m_run;
    std::optional<RunLock> m_runLock;
    // Roots from the home folder as full paths while the command runs.
    std::optional<HomeRoots> m_homeRoots;
    bool m_started = false;
};

// The options of a command that runs as the user set it up: the session's batch mode and the
// user's NewerFile.
RunOptions userOptions(const Session& session);

// A command's totals in its own words. The message reads "Total:", a line per shown item
// ("   Copied:<value>"), then "Found:" with the new and updated counts (and the files to
// delete); the log gets "<logTitle> <logged items>" and the found counts, at level 2.
struct TotalsReport {
    std::vector<std::pair<std::string, std::string>> shown;  // label and value
    std::string logTitle = "Total:";
    std::vector<std::string> logged;  // joined by three blanks
    bool toDelete = false;            // the found counts include the files to delete
    bool showMessage = true;
    // For the window's totals box: the command's name; none shows the message alone.
    std::string command;
    bool copies = true;
};

// The copied count and size as the totals write them: count, gap, "bytes ", size.
std::string copiedText(int32_t count, int64_t bytes, const char* gap);

// With Versions on, the report also says how many versions the run kept: a line
// "   Versions kept:<n>" after the others shown, and "Versions kept <n>" after the others
// logged. With Versions off it is as it was.
void addVersionsKept(const Session& session, TotalsReport& report);

// What a command asked to stop left undone: "Stopped before its end: 12 of 40 files to copy
// not copied" (and the deletions not made, when there are).
std::string stoppedText(const Session& session);

// Writes the session's totals as the report says: the message box when showMessage, the two
// log lines always; after a stop, what was not done in both.
void reportTotals(Session& session, const TotalsReport& report);

}  // namespace dorvan
