#pragma once
// The run state: everything the engine reads and changes while it runs (the backup set, the
// totals, the settings, the log), with the feedback port it reaches the user through. A
// command's own data comes as parameters (engine/run_options.h, engine/entry_run.h). The
// session (setfile/session.h) adds the document and the windows; a test builds a fresh one.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backup_set.h"
#include "engine/feedback_port.h"
#include "support/run_log.h"
#include "support/settings.h"

namespace dorvan {

struct Totals {
    int32_t CopiedCount = 0;
    int64_t CopiedBytes = 0;
    int32_t ErrorCount = 0;
    int32_t NewCount = 0;
    int32_t UpdatedCount = 0;
    int32_t DeleteCount = 0;
    int32_t DeletedCount = 0;
    // Files overwritten or deleted whose old copy was kept (engine/kept_versions.h).
    int32_t VersionsKept = 0;
    // Entries the command did nothing for (overlapping roots, an offline destination), and
    // entries it ran: a run in which none could run was refused as a whole.
    int32_t EntriesRefused = 0;
    int32_t EntriesRun = 0;
    // Files changed on both sides since the last run, left alone and named.
    int32_t ConflictCount = 0;

    void reset() { *this = Totals{}; }
};

class RunState {
  public:
    explicit RunState(FeedbackPort& feedbackPort) : feedback(feedbackPort) {}

    FeedbackPort& feedback;

    tnsbackup BackupSet;
    Totals totals;
    int32_t CopyTotal = 0;
    // The bytes of the files the copy run plans, as CopyTotal counts them.
    int64_t CopyBytesTotal = 0;
    int32_t DiskFullCount = 0;
    // When the command that copies began: its kept versions go to a folder of that name.
    std::time_t RunStarted = 0;

    Settings settings;
    std::unique_ptr<SettingsFile> settingsFile;
    RunLog log;

    // The folder of the settings file and the default log and set name, ending with the
    // separator: the executable's folder, or the user's configuration folder when that one
    // is not writable.
    std::string ProgramDir;
    // The folder of the default log, ending with the separator: ProgramDir for a portable
    // program, the user's state folder for an installed one.
    std::string LogDir;

    // Folders in which copies were made or files deleted since the set file was last
    // written. The set file lists what they hold, so it is written only once they are on
    // the disk (setfile/set_file.h).
    std::vector<std::string> ChangedFolders;
    void folderChanged(const std::string& folder) {
        for (const std::string& known : ChangedFolders)
            if (known == folder) return;
        ChangedFolders.push_back(folder);
    }

    // Failures that ErrorCount does not count (a failed deletion, a source that could not
    // be read completely, a set file that could not be read or saved), each one reported
    // through ReportFailure.
    int32_t OtherFailures = 0;

    void WriteLog(std::string_view message, int level) const { log.WriteLog(message, level); }
    void WriteLog(std::initializer_list<std::string_view> message, int level) const {
        log.WriteLog(message, level);
    }
    // A failure that ErrorCount does not count: logged at level 1 and counted.
    void ReportFailure(std::string_view message) {
        WriteLog(message, 1);
        ++OtherFailures;
    }
    // The run had errors: failed copies, any failure reported through ReportFailure, or
    // conflicts left for the user.
    bool RunFailed() const {
        return totals.ErrorCount > 0 || OtherFailures > 0 || totals.ConflictCount > 0;
    }
};

}  // namespace dorvan
