/*
 * Plans a backup set as a backup would, but hands the planned files to an outside archiver through
 * a list file instead of copying them. Archive1Click checks for the program, opens a CommandScope
 * and prepares the plans; archiveChanges then runs the dialog, writes the list file and starts the
 * archiver, whose command line names that file. The archiver is not waited for, so the user's
 * answer decides whether its files enter the destination listings.
 */
#include "commands/archive.h"

#include "commands/command_scope.h"
#include "commands/list_file.h"
#include "commands/preparation.h"
#include "platform/error_text.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/program_lookup.h"
#include "ports/archiver_dialog.h"
#include "support/settings.h"
#include "support/typed_path.h"

namespace dorvan {

namespace {

constexpr const char* kAddArchivedQuestion =
    "Archiver have ran in another window.\rDo you wish add ahchived files to backup set?";

// The size goes in unchecked: choice 1 with "1440" gives " -v1440k". The leading blank belongs to
// the part, so that no choice adds nothing at all.
std::string volumePart(int choice, const std::string& size) {
    switch (choice) {
        case 1:
            return " -v" + size + "k";
        case 2:
            return " -v" + size + "b";
        case 3:
            return " -v" + size;
        default:
            return "";
    }
}

// The selected line of the destination list, or of the other-destination list when its
// box is ticked.
std::string initialArchivePath(const Session& session) {
    // The row in either list serves as the index of the entry in BackupSet; no selection, or a row
    // past the end, gives an empty path.
    const bool other = session.view.otherDestChecked();
    const int row = session.view.selectedRow(other ? kOtherDestList : kDestList);
    if (row < 0 || row >= session.BackupSet.Count()) return "";
    const tslot1& entry = session.BackupSet[row];
    return other ? entry.adestination : entry.destination;
}

// Starts the archiver without waiting; gives whether it started.
bool startArchiver(Session& session, const std::string& commandLine) {
    // Only the started text goes through ToOem; the log and the message keep the unconverted one.
    // Zero means that the start worked, not that the archiver finished or succeeded.
    const int error = platform::startDetached(ToOem(commandLine));
    if (error == 0) {
        session.WriteLog("Exec " + commandLine + " done successful", 2);
        return true;
    }
    const std::string number =
        std::to_string(error) + " (" + platform::systemErrorText(error) + ")";
    if (session.settings.ShowErrors)
        session.port.showMessage("Can't run " + commandLine + "  Error #" + number);
    session.WriteLog("Exec " + commandLine + " :Error #" + number, 1);
    return false;
}

// Records every listed file in its entry's destList as if it had been copied there.
void recordArchived(Session& session, const SetRun& run) {
    // run and BackupSet share their indexes: run[i] holds the plan of set[i]. An entry with no
    // plan or an empty one is skipped before destList is created, so it gains no empty listing.
    // The totals are raised here and not by the archiver's start, so 3 archived files are counted
    // only after a Yes.
    tnsbackup& set = session.BackupSet;
    for (int i = 0; i < set.Count(); ++i) {
        tslot1& entry = set[i];
        const Plan* planned = run[i].copyList.get();
        if (!planned || planned->empty()) continue;
        if (!entry.destList) entry.destList = std::make_unique<Listing>();
        const Plan& plan = *planned;
        for (int k = 0; k < plan.Count(); ++k) {
            const tfileinfo& from = *plan.Record(k);
            session.totals.CopiedCount += 1;
            session.totals.CopiedBytes += from.displaySize();
            auto rec = std::make_unique<tfileinfo>();
            rec->time = from.time;
            rec->size = from.size;
            rec->attr = from.attr;
            rec->realSize = from.realSize;
            // Twins are each archived as a file of their own.
            entry.destList->addFrom(plan, k, std::move(rec),
                                    plan.hasTwin(k) ? EqualNames::KeepTwins : EqualNames::Fold);
        }
    }
}

// command stays unset, which makes reportTotals show plain text through showMessage, not a run
// summary through showTotals.
TotalsReport archiveTotals(const Totals& t) {
    const std::string archived = copiedText(t.CopiedCount, t.CopiedBytes, "  ");
    TotalsReport report;
    report.shown = {{"Archived", archived}};
    report.logged = {"Archived " + archived};
    return report;
}

// Steps after the preparation, inside the command's scope.
void archiveChanges(Session& session, const SettingsFile& settings, const SetRun& run,
                    int planned) {
    if (reportNoDifferences(session, planned)) return;
    ArchiverDialog dialog(settings);
    fillArchiverDialog(session, dialog, settings);
    if (dialog.names.empty()) return;
    if (session.port.showArchiverDialog(dialog) != 1) return;
    // The archive's folder as typed: "~" is the home folder; a relative one would depend on
    // where the program was started. An empty one keeps its meaning, the archiver's folder.
    const TypedPath folder = resolveTypedPath(dialog.path);
    // Checked before the list file is written, so a refused folder leaves none behind.
    if (folder.refused()) {
        session.port.showMessage(folder.error);
        return;
    }
    dialog.path = folder.path;

    // A chosen of -1 gives "ARC-1", a section that is never there, so the defaults below hold:
    // list file "list", program "rar", command "u".
    const std::string section = archiverSection(dialog.chosen);
    const std::string listFile = settings.readString(section, "listfile", "list");
    if (!WriteListFile(session, run, listFile)) {
        reportListFileError(session, listFile);
        return;
    }
    // The archive's name goes right after the folder, so the folder ends with a separator.
    dialog.path = platform::withTrailingSeparator(dialog.path);
    const std::string commandLine =
        archiverCommandLine(dialog, settings.readString(section, "run", kDefaultArchiverProgram),
                            settings.readString(section, "comm", "u"), listFile);
    // A failed start skips the question and leaves Modified as it was, but the totals below are
    // still reported.
    if (startArchiver(session, commandLine)) {
        if (session.port.confirm(kAddArchivedQuestion, Buttons::YesNo) == Answer::Yes)
            recordArchived(session, run);
        session.Modified = true;
    }
    reportTotals(session, archiveTotals(session.totals));
}

}  // namespace

std::string archiverSection(int n) {
    return "ARC" + std::to_string(n);
}

// It only reports and returns nothing: the command goes on after the message, and the section
// chosen in the dialog may name another program.
void checkArchiver(Session& session, const SettingsFile& settings) {
    const std::string run = settings.readString(archiverSection(0), "run", "-");
    // The check finds the program as its start will: a bare name on PATH.
    if (platform::programFound(run)) return;
    const std::string text = "arhiver \"" + run + "\" not found";
    if (session.settings.ShowErrors) session.port.showMessage(text);
    session.WriteLog(text, 1);
}

void fillArchiverDialog(Session& session, ArchiverDialog& dialog, const SettingsFile& settings) {
    // A missing Name and a literal "-" look the same here, and both leave the section out.
    for (int n = 0; n < kArchiverSections; ++n) {
        std::string name = settings.readString(archiverSection(n), "Name", "-");
        if (name != "-") dialog.names.push_back(std::move(name));
    }
    session.WriteLog("combobox=" + std::to_string(dialog.names.size()), kLogDebug);
    if (dialog.names.empty()) return;

    const std::string first = archiverSection(0);
    dialog.chosen = 0;
    dialog.typedText = dialog.names.front();
    dialog.name = settings.readString(first, "defName", "arcbkup1");
    dialog.path = initialArchivePath(session);
    dialog.options = settings.readString(first, "opt", "");
    dialog.applyMulti(settings.readInteger(first, "multi", 0));
    session.WriteLog("combobox!", kLogDebug);
    dialog.volumeSize = settings.readString(first, "volume", "");
    session.WriteLog("combobox!", kLogDebug);
}

// With run "rar", comm "u", no options, path "/b/", name "arcbkup1", list file "list" and volume
// choice 1 of "1440" the line is: rar u  /b/arcbkup1 @"list"  -v1440k. Empty options still leave
// their blank, and path and name are joined as they are, so the caller must end the path with a
// separator.
std::string archiverCommandLine(const ArchiverDialog& dialog, const std::string& run,
                                const std::string& comm, const std::string& listFile) {
    std::string line = run + " " + comm + " ";
    line += dialog.options + " ";
    line += dialog.path + dialog.name;
    line += " @\"" + listFile + "\" ";
    line += volumePart(dialog.volumeChoice, dialog.volumeSize);
    return line;
}

void Archive1Click(Session& session) {
    if (session.BackupSet.empty()) return;
    // Without a settings file every archiver key reads as its default.
    const SettingsFile noSettings("");
    const SettingsFile& settings = session.settingsFile ? *session.settingsFile : noSettings;
    checkArchiver(session, settings);

    // The destructor discards the plans and clears the busy state, so the scope has to outlive
    // archiveChanges, which reads scope.run().
    const CommandScope scope(session);
    if (!scope.started()) return;
    PrepareOptions options;
    options.askDestinationInBatch = true;
    int planned = 0;
    if (prepareCommand(session, scope.options(), scope.run(), options, planned))
        archiveChanges(session, settings, scope.run(), planned);
}

}  // namespace dorvan
