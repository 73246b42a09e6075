/*
 * Turns a command's copy plans into a text file of source paths. Changestofile1Click opens the
 * scope, has the plans prepared and hands them to listChanges, which asks for a path and has
 * WriteListFile fill it. The plans live in the scope's run records, so the writing has to end
 * before the scope does.
 */
#include "commands/list_file.h"

#include "commands/command_scope.h"
#include "commands/preparation.h"
#include "platform/codepage.h"
#include "platform/file_replacement.h"
#include "platform/paths.h"
#include "setfile/file_commands.h"

namespace dorvan {

namespace {

constexpr const char* kSaveTitle = "Save  list file";

// Writes every line; gives 0 or the errno of the first failure.
int writeLines(Session& session, const SetRun& run, const std::string& path) {
    platform::FileReplacement file(path);
    for (int i = 0; i < session.BackupSet.Count() && file.error() == 0; ++i) {
        const tslot1& entry = session.BackupSet[i];
        const Plan* plan = run[i].copyList.get();
        if (!plan) continue;
        for (int k = 0; k < plan->Count(); ++k) {
            const std::string line = listFileLine(entry, plan->Name(k));
            // A path holding a line end would reach the archiver as two paths, neither one
            // of the file.
            if (line.find_first_of("\r\n") != std::string::npos) {
                // A skipped path is no write error: the remaining paths are still written and the
                // function can still give 0.
                session.ReportFailure("skip " + printable(line) +
                                      ": a path holding CR or LF cannot be written to a list file");
                continue;
            }
            file.write(ToOem(line) + "\r\n");
        }
    }
    return file.commit();
}

}  // namespace

std::string ToOem(std::string_view text) {
    return platform::ansiToOem(text);
}

std::string listFileLine(const tslot1& entry, std::string_view name) {
    // For a single entry with source "/home/ann/a.txt" and the name "a.txt", joining the source
    // itself would repeat the file name.
    const std::string root = entry.single ? platform::directoryPart(entry.source)
                                          : platform::withTrailingSeparator(entry.source);
    return platform::joinNative(root, name);
}

bool WriteListFile(Session& session, const SetRun& run, const std::string& path, int* errorCode) {
    const int error = writeLines(session, run, path);
    if (errorCode) *errorCode = error;
    return error == 0;
}

void reportListFileError(Session& session, const std::string& path) {
    const std::string text = "Error create list file " + path;
    session.WriteLog(text, 1);
    if (session.settings.ShowErrors) session.port.showMessage(text);
}

namespace {

// Steps after the preparation, inside the command's scope.
void listChanges(Session& session, const SetRun& run, int planned) {
    // With ShowDifference off, or after a stop, a planned count of 0 still goes on to the save
    // dialog.
    if (reportNoDifferences(session, planned)) return;
    FileDialogSetup dialog;
    dialog.title = kSaveTitle;
    dialog.defaultExt = "lst";
    dialog.filter = "List files (*.lst)|*.lst|All files (*.*)|*.*";
    dialog.initialName = "list.lst";
    dialog.startFolder = setFolder(session);
    dialog.confirmOverwrite = true;
    if (const auto path = session.port.saveFileDialog(dialog)) {
        // A failed write ends the command without totals, unlike a cancelled dialog.
        if (!WriteListFile(session, run, *path)) {
            reportListFileError(session, *path);
            return;
        }
    }
    reportTotals(session, TotalsReport{});
}

}  // namespace

void Changestofile1Click(Session& session) {
    const CommandScope scope(session);
    if (!scope.started()) return;
    int planned = 0;
    // False means the question about a destination was cancelled, and then no dialog or totals
    // follow. A stop request gives true with planned at 0.
    if (prepareCommand(session, scope.options(), scope.run(), PrepareOptions{}, planned))
        listChanges(session, scope.run(), planned);
}

}  // namespace dorvan
