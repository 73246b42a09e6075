#include "commands/batch.h"

#include "commands/backup.h"
#include "commands/synchronize.h"
#include "commands/verify_command.h"
#include "platform/readable_file.h"
#include "setfile/file_commands.h"
#include "setfile/run_lock.h"

namespace dorvan {

namespace {

constexpr const char* kTryHelp = "\rTry 'dorvan --help' for more information.";

enum class BatchCommand { None, Backup, Synchronize, Verify };

BatchCommand commandLetter(const std::string& word) {
    if (word.size() != 1) return BatchCommand::None;
    switch (word[0]) {
        case 'B':
        case 'b':
            return BatchCommand::Backup;
        case 'S':
        case 's':
            return BatchCommand::Synchronize;
        case 'V':
        case 'v':
            return BatchCommand::Verify;
        default:
            return BatchCommand::None;
    }
}

// The status of a run that was let start: stopped, refused as a whole (no entry of a set
// that has some could run), partial (something failed or was held back) or clean.
int statusOfRun(Session& session) {
    if (session.port.stopRequested()) {
        session.WriteLog("batch run stopped on request before its end", 2);
        return kExitStopped;
    }
    const Totals& totals = session.totals;
    // Nothing ran for lines of the set that could not be read (an entry without its
    // destination): the set file is what needs mending.
    if (session.BackupSet.Count() > 0 && totals.EntriesRun == 0)
        return session.SetFileIncomplete ? kExitSetFile : kExitRefused;
    if (session.RunFailed() || session.SetFileIncomplete || totals.ConflictCount > 0)
        return kExitPartial;
    return kExitClean;
}

// What the words ask for, or why they cannot be run: one line that names the word at fault.
struct BatchCall {
    BatchCommand command = BatchCommand::None;
    std::string setFile;
    std::string error;
    int status = kExitClean;  // of the error
};

BatchCall readWords(const std::vector<std::string>& args) {
    BatchCall call;
    call.status = kExitUsage;
    if (args.empty()) {
        call.error = "no command given" + std::string(kTryHelp);
        return call;
    }
    const BatchCommand command = commandLetter(args[0]);
    if (args.size() == 1 && command != BatchCommand::None) {
        call.error = "the command " + args[0] + " needs a set file: dorvan " + args[0] +
                     " <file.dvk>" + kTryHelp;
        return call;
    }
    // One word that is no command is a set to open in the window, which must be there.
    const std::string& setFile = args.size() == 1 ? args[0] : args[1];
    if (args.size() > 1 && command == BatchCommand::None) {
        call.error = "unknown command '" + args[0] +
                     "': the commands are B (Backup), S (Synchronize) and V (Verify)" + kTryHelp;
        return call;
    }
    // One set per run: each run takes its set's lock, prints its own summary and gives its
    // own status, which several sets in one run could not tell apart.
    if (args.size() > 2) {
        call.error = "one set file per run: '" + args[2] + "' is one word too many" + kTryHelp;
        return call;
    }
    if (const std::string why = platform::whyNotReadable(setFile); !why.empty()) {
        call.error = "cannot read the set file " + setFile + ": " + why;
        call.status = kExitSetFile;
        return call;
    }
    call.command = command;
    call.setFile = setFile;
    call.status = kExitClean;
    return call;
}

// Open, the command, Save. A set file that could not be read, or only in part, is not
// saved back: the save would replace what the reader could not understand with less. A
// dry run is the command's Compare, and saves nothing either. Gives the exit status.
int runOnSetFile(Session& session, BatchCommand command, const std::string& path,
                 const BatchOptions& options, std::ostream* out) {
    // Held from the reading to the saving: another run's save in between would be lost, or
    // would list files this run deletes.
    const RunLock lock(session, path);
    if (lock.refused()) return kExitRefused;
    session.settings.ShowDifference = false;
    session.settings.ShowProgress = true;
    session.settings.ShowErrors = true;
    session.SetFileName = path;

    if (!Open1Click(session)) return kExitSetFile;
    const bool readWhole = !session.SetFileIncomplete;
    // A listing that is not current is rescanned by the command without asking.
    if (options.rescan) {
        for (int i = 0; i < session.BackupSet.Count(); ++i) session.BackupSet[i].destListed = false;
    }

    if (command == BatchCommand::Verify) {
        // Changes nothing, so there is nothing to save either.
        VerifyCommand(session, out);
        return statusOfRun(session);
    }
    if (command == BatchCommand::Backup) {
        options.dryRun ? CompareCommand(session) : BackupCommand(session);
    } else {
        options.dryRun ? SyncCompareCommand(session) : SynchronizeCommand(session);
    }

    if (!options.dryRun && !readWhole) {
        const std::string message =
            "Dorvane file " + path + " not saved: some of its lines could not be read";
        session.WriteLog(message, 1);
        session.port.showMessage(message);
    } else if (!options.dryRun) {
        // Also after a stop: the set lists what was copied before it.
        session.Untitled = false;
        Save1Click(session);
    }
    return statusOfRun(session);
}

}  // namespace

int runBatch(Session& session, const std::vector<std::string>& args, const BatchOptions& options,
             std::ostream* out) {
    session.BatchMode = true;
    const BatchCall call = readWords(args);
    if (!call.error.empty()) {
        session.port.showMessage(call.error);
        return call.status;
    }
    return runOnSetFile(session, call.command, call.setFile, options, out);
}

}  // namespace dorvan
