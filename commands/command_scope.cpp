#include "commands/command_scope.h"

#include <algorithm>
#include <ctime>

#include "commands/home_roots.h"
#include "support/number_text.h"

namespace dorvan {

namespace {

// A command refused for a missing path. In batch mode nobody is there to fill it in: the
// run has failed, and says so in the log and its exit status.
void refuse(Session& session, const std::string& text) {
    session.port.showMessage(text);
    if (session.BatchMode) session.ReportFailure(text);
}

// Shows the message of the first entry that lacks its source or its destination.
bool setReady(Session& session) {
    const tnsbackup& set = session.BackupSet;
    if (set.empty()) return false;
    for (int i = 0; i < set.Count(); ++i) {
        const std::string number = std::to_string(i + 1);
        if (set[i].source.empty()) {
            refuse(session, "source path N" + number + " should be filled");
            return false;
        }
        if (set[i].destination.empty()) {
            refuse(session, "destination path N" + number + " should be filled");
            return false;
        }
    }
    // A set file may hold a root written by hand: a relative one would be taken against
    // whatever folder the program was started in.
    if (const std::string error = relativeRootError(set); !error.empty()) {
        refuse(session, error);
        return false;
    }
    return true;
}

}  // namespace

RunOptions userOptions(const Session& session) {
    RunOptions options;
    options.BatchMode = session.BatchMode;
    options.NewerFile = session.settings.NewerFile;
    return options;
}

CommandScope::CommandScope(Session& session, StartCheck check)
    : CommandScope(session, userOptions(session), check) {}

CommandScope::CommandScope(Session& session, const RunOptions& options, StartCheck check)
    : m_session(session), m_options(options) {
    if (check == StartCheck::SetAndPaths && !setReady(session)) return;
    if (session.busy()) return;
    m_runLock.emplace(session, setFileOf(session));
    if (m_runLock->refused()) return;
    session.setBusy(true);
    m_homeRoots.emplace(session.BackupSet);
    m_run = std::make_unique<SetRun>(session.BackupSet);
    m_started = true;
    // Each command of the window is a run of its own. A batch run began when the program
    // started, where a full log was moved aside: the lines of reading its set file are its
    // own, and stay with the rest of it.
    if (!session.BatchMode) session.log.BetweenRuns();
}

CommandScope::~CommandScope() {
    if (!m_started) return;
    m_run.reset();
    m_session.setBusy(false);
}

std::string copiedText(int32_t count, int64_t bytes, const char* gap) {
    return std::to_string(count) + gap + "bytes " + formatBytes(bytes);
}

// Appends to both lists, so call it after they are filled; assigning them later would drop these
// items.
void addVersionsKept(const Session& session, TotalsReport& report) {
    if (!session.settings.Versions) return;
    const std::string kept = std::to_string(session.totals.VersionsKept);
    report.shown.emplace_back("Versions kept", kept);
    report.logged.push_back("Versions kept " + kept);
}

std::string stoppedText(const Session& session) {
    const Totals& t = session.totals;
    const int32_t done = t.CopiedCount + t.ErrorCount;
    const int32_t notCopied = session.CopyTotal > done ? session.CopyTotal - done : 0;
    std::string text = "Stopped before its end: " + std::to_string(notCopied) + " of " +
                       std::to_string(session.CopyTotal) + " files to copy not copied";
    if (t.DeleteCount > t.DeletedCount)
        text += ", " + std::to_string(t.DeleteCount - t.DeletedCount) + " of " +
                std::to_string(t.DeleteCount) + " files to delete not deleted";
    return text;
}

namespace {

RunSummary runSummary(const Session& session, const TotalsReport& report) {
    const Totals& t = session.totals;
    RunSummary summary;
    summary.command = report.command;
    summary.copies = report.copies;
    summary.found = t.NewCount + t.UpdatedCount;
    summary.marked = report.copies ? session.CopyTotal : 0;
    summary.copied = t.CopiedCount;
    summary.copiedBytes = t.CopiedBytes;
    summary.failed = t.ErrorCount;
    if (report.copies)
        summary.skipped = std::max(0, summary.found - summary.copied - summary.failed);
    if (report.toDelete) summary.deleted = t.DeletedCount;
    if (session.RunStarted != 0)
        summary.seconds = std::max<int64_t>(0, std::time(nullptr) - session.RunStarted);
    if (session.port.stopRequested()) summary.stopped = stoppedText(session);
    return summary;
}

}  // namespace

void reportTotals(Session& session, const TotalsReport& report) {
    const Totals& t = session.totals;
    if (report.showMessage) {
        std::string text = "Total:";
        for (const auto& [label, value] : report.shown) text += "\r   " + label + ":" + value;
        if (!report.shown.empty()) text += "\r";
        text += "\rFound:\r   new files:" + std::to_string(t.NewCount) +
                "\r   updated files:" + std::to_string(t.UpdatedCount);
        if (report.toDelete) text += "\r   to delete files:" + std::to_string(t.DeleteCount);
        if (session.port.stopRequested()) text += "\r\r" + stoppedText(session);
        if (report.command.empty())
            session.port.showMessage(text);
        else
            session.port.showTotals(runSummary(session, report), text);
    }
    if (session.port.stopRequested()) session.WriteLog(stoppedText(session), 2);
    std::string done = report.logTitle;
    for (size_t k = 0; k < report.logged.size(); ++k)
        done += (k == 0 ? " " : "   ") + report.logged[k];
    session.WriteLog(done, 2);
    std::string found = "        found new files " + std::to_string(t.NewCount) +
                        "   update files " + std::to_string(t.UpdatedCount);
    if (report.toDelete) found += "   to delete files " + std::to_string(t.DeleteCount);
    session.WriteLog(found, 2);
}

}  // namespace dorvan
