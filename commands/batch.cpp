#include "commands/batch.h"

#include "commands/backup.h"
#include "commands/synchronize.h"
#include "commands/verify_command.h"
#include "platform/file_ops.h"
#include "setfile/file_commands.h"
#include "setfile/run_lock.h"

namespace dorvan {

namespace {

constexpr const char* kUsage =
    "Usage: dorvan <command> <filename.dvk>\r"
    "\r"
    "where:\r"
    "<command>\r"
    "   B   - Backup\r"
    "   S   - Synchronize\r"
    "   V   - Verify: compare each destination with its source by content\r"
    "\r"
    "<filename.dvk>   - backup set\r"
    "\r"
    "*Note: all operations are doing without confirmations";

enum class BatchCommand { None, Backup, Synchronize, Verify };

BatchCommand commandOf(const std::vector<std::string>& args) {
    if (args.size() < 2 || args[0].size() != 1) return BatchCommand::None;
    if (!platform::fileExists(args[1])) return BatchCommand::None;
    switch (args[0][0]) {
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

// Open, the command, Save. A set file that could not be read, or only in part, is not
// saved back: the save would replace what the reader could not understand with less. A
// dry run is the command's Compare, and saves nothing either. Gives whether the set file
// could be read.
bool runOnSetFile(Session& session, BatchCommand command, const std::string& path,
                  const BatchOptions& options, std::ostream* out) {
    // Held from the reading to the saving: another run's save in between would be lost, or
    // would list files this run deletes.
    const RunLock lock(session, path);
    if (lock.refused()) return false;
    session.settings.ShowDifference = false;
    session.settings.ShowProgress = true;
    session.settings.ShowErrors = true;
    session.SetFileName = path;

    const bool read = Open1Click(session);
    const bool readWhole = read && !session.SetFileIncomplete;
    // A listing that is not current is rescanned by the command without asking.
    if (options.rescan) {
        for (int i = 0; i < session.BackupSet.Count(); ++i) session.BackupSet[i].destListed = false;
    }

    if (command == BatchCommand::Verify) {
        // Changes nothing, so there is nothing to save either.
        VerifyCommand(session, out);
        return read;
    }
    if (command == BatchCommand::Backup) {
        options.dryRun ? CompareCommand(session) : BackupCommand(session);
    } else {
        options.dryRun ? SyncCompareCommand(session) : SynchronizeCommand(session);
    }

    if (options.dryRun) return read;
    if (!readWhole) {
        if (read) {
            const std::string message =
                "Dorvane file " + path + " not saved: some of its lines could not be read";
            session.WriteLog(message, 1);
            session.port.showMessage(message);
        }
        return read;
    }
    session.Untitled = false;
    Save1Click(session);
    return true;
}

}  // namespace

int runBatch(Session& session, const std::vector<std::string>& args, const BatchOptions& options,
             std::ostream* out) {
    session.BatchMode = true;
    const BatchCommand command = commandOf(args);
    if (command == BatchCommand::None) {
        session.port.showMessage(kUsage);
        return kExitUsage;
    }
    const bool read = runOnSetFile(session, command, args[1], options, out);
    return !read || session.RunFailed() ? kExitRunErrors : kExitClean;
}

}  // namespace dorvan
