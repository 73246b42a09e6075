/*
 * Compares the entries' copies with their sources and handles every finding in one callback.
 * CheckEntryContents does the comparing and is given the callback, which counts the finding,
 * prints a word and the path when there is an output stream, and reports a failure. The return
 * value comes from the session's failure count, not from the counters in Found, which serve only
 * the closing log line.
 */
#include "commands/verify_command.h"

#include <ostream>
#include <string>

#include "commands/command_scope.h"
#include "engine/content_check.h"
#include "platform/error_text.h"

namespace dorvan {

namespace {

struct Found {
    int compared = 0, differ = 0, missing = 0, unreadable = 0;
};

// Unreadable leaves the switch by break and shares the last return with a value outside the
// enumeration.
const char* wordFor(ContentCheck what) {
    switch (what) {
        case ContentCheck::Differs:
            return "differs";
        case ContentCheck::Missing:
            return "missing";
        case ContentCheck::StaleFolder:
            return "stale";
        case ContentCheck::FileForFolder:
            return "not a folder";
        case ContentCheck::FolderForFile:
            return "not a file";
        case ContentCheck::Unreadable:
            break;
    }
    return "unreadable";
}

std::string logLine(const std::string& sourcePath, const std::string& destPath, ContentCheck what,
                    int err) {
    switch (what) {
        case ContentCheck::Differs:
            return "verify: " + destPath + " differs from " + sourcePath;
        case ContentCheck::Missing:
            return "verify: " + destPath + " is missing, the copy of " + sourcePath;
        case ContentCheck::StaleFolder:
            return "verify: " + destPath + " holds files, where the folder " + sourcePath +
                   " is empty";
        case ContentCheck::FileForFolder:
            return "verify: " + destPath + " is a file, where " + sourcePath + " is a folder";
        case ContentCheck::FolderForFile:
            return "verify: " + destPath + " is a folder, where " + sourcePath + " is a file";
        case ContentCheck::Unreadable:
            break;
    }
    return "verify: cannot compare " + destPath + " with " + sourcePath + " (" +
           platform::systemErrorText(err) + ")";
}

}  // namespace

bool VerifyCommand(Session& session, std::ostream* out) {
    const CommandScope scope(session);
    if (!scope.started()) return false;
    // Read after the scope has started, so that only failures counted from here on decide the
    // result; those from earlier in the session do not make this run fail.
    const int failedBefore = session.OtherFailures;
    Found found;
    // A folder mismatch prints its own word but counts as differ: a stale folder is written as
    // stale and raises differ by one. The error code goes only into the log line of an unreadable
    // item.
    const ContentReport report = [&](const std::string& sourcePath, const std::string& destPath,
                                     ContentCheck what, int err) {
        // A folder that is not what the source's is differs from it.
        ++(what == ContentCheck::Missing      ? found.missing
           : what == ContentCheck::Unreadable ? found.unreadable
                                              : found.differ);
        if (out) *out << wordFor(what) << '\t' << destPath << '\n' << std::flush;
        session.ReportFailure(logLine(sourcePath, destPath, what, err));
    };
    session.WriteLog("verify begin", 3);
    for (int i = 0; i < session.BackupSet.Count(); ++i) {
        found.compared += CheckEntryContents(session, i, report);
        ++session.totals.EntriesRun;
    }
    session.WriteLog("Verify: compared " + std::to_string(found.compared) + " files   differ " +
                         std::to_string(found.differ) + "   missing " +
                         std::to_string(found.missing) + "   unreadable " +
                         std::to_string(found.unreadable),
                     2);
    // Any other failure that raises OtherFailures during the check gives false too, even when
    // nothing differed.
    return session.OtherFailures == failedBefore;
}

}  // namespace dorvan
