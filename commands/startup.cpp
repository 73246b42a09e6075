#include "commands/startup.h"

#include "engine/privileges.h"
#include "platform/checked_allocations.h"
#include "platform/error_text.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/program_folders.h"
#include "platform/system_info.h"
#include "support/settings_table.h"

namespace dorvan {

namespace {

constexpr const char* kDefaultSetName = "noname1.dvk";

void readCommon(Session& session) {
    readSettings(*session.settingsFile, session.settings, session.log);
    // Access rights can be copied only where the platform has them.
    if (platform::GetPlatformId() != platform::kNtFamily) session.settings.NTCopy = false;
}

std::string settingsWriteError(const std::string& path, int code) {
    return "Can't write settings file " + path + ": " + platform::systemErrorText(code) +
           ". Settings are read from it where it can be read, but changes are not kept.";
}

}  // namespace

std::string settingsFileFor(const std::string& executablePath, std::string* programDir,
                            std::string* logDir) {
    std::string name = platform::fileNamePart(executablePath);
    const size_t dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    // The console program shares the window's settings and log: dorvan-cli is dorvan.
    constexpr std::string_view kConsoleSuffix = "-cli";
    if (name.size() > kConsoleSuffix.size() && name.ends_with(kConsoleSuffix))
        name.resize(name.size() - kConsoleSuffix.size());
    const platform::ProgramFolders folders = platform::programFolders(executablePath);
    if (programDir) *programDir = folders.settingsDir;
    if (logDir) *logDir = folders.logDir;
    return folders.settingsDir + name + ".ini";
}

bool startSession(Session& session, const std::string& executablePath, StartWrites writes) {
    session.totals.reset();

    session.settingsFile = std::make_unique<SettingsFile>(
        settingsFileFor(executablePath, &session.ProgramDir, &session.LogDir));
    // Read once: every key of the start is taken from this one reading.
    session.settingsFile->load();
    // The program goes on with what it can read; the caller decides what a failed write
    // means for the run (a batch run ends with a non-zero status).
    const bool writing = writes == StartWrites::SettingsAndLog;
    const int written =
        writing ? session.settingsFile->writeString(kCommon, "Version", kVersionText) : 0;
    if (written != 0)
        session.port.showMessage(settingsWriteError(session.settingsFile->path(), written));
    readCommon(session);

    if (writing) {
        const std::string logMessage = OpenLog(session.log, *session.settingsFile, session.LogDir,
                                               session.settings.ShowErrors);
        if (!logMessage.empty()) session.port.showMessage(logMessage);
    } else {
        // Errors still reach whoever listens to the log (a batch run's standard error).
        session.log.LogFileName.clear();
    }
    session.WriteLog(std::string("begin ") + kVersionText, 2);
    if (written != 0)
        session.WriteLog(settingsWriteError(session.settingsFile->path(), written), 1);

    session.BackupSet.Clear();
    session.SetFileName = session.ProgramDir + kDefaultSetName;
    session.Untitled = true;
    session.view.setTitle(platform::fileNamePart(session.SetFileName) + " - " + kAppTitle);
    session.Modified = false;
    session.ActiveList = 0;
    session.setBusy(false);
    return written == 0;
}

void enablePrivilegesAtStart(Session& session) {
    // Must follow startSession, which reads NTCopy and turns it off on platforms without such
    // access rights, making this step do nothing there.
    if (session.settings.NTCopy) enablePrivilegesOrReport(session);
}

void shutdownSession(Session& session, ListingsAtEnd listings) {
    // The settings file goes with the first shutdown; a second call finds nothing to do.
    if (!session.settingsFile) return;
    if (listings == ListingsAtEnd::LeftToTheProcessEnd && !platform::kAllocationsChecked) {
        for (int i = 0; i < session.BackupSet.Count(); ++i) {
            tslot1& entry = session.BackupSet[i];
            (void)entry.sourceList.release();
            (void)entry.destList.release();
        }
    }
    session.BackupSet.Clear();
    session.settingsFile.reset();
    session.WriteLog(std::string("end ") + kVersionText, 2);
}

}  // namespace dorvan
