#include "engine/scanner.h"

#include <cerrno>
#include <memory>
#include <queue>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/confinement.h"
#include "engine/kept_versions.h"
#include "engine/listing_zone.h"
#include "platform/collation.h"
#include "platform/confined_dir.h"
#include "platform/directory.h"
#include "platform/directory_read_ahead.h"
#include "platform/error_text.h"
#include "platform/file_facts.h"
#include "platform/paths.h"
#include "platform/system_info.h"
#include "support/run_log.h"

namespace dorvan {

namespace {

constexpr int kLogFound = 4;

// The log line of an entry that is not listed because of what it is.
std::string skipLine(const char* what, const std::string& path, platform::OtherKind other) {
    return std::string("skip ") + what + " " + path +
           (other == platform::OtherKind::SymbolicLink ? " (symbolic links are not followed)"
                                                       : " (not a regular file)");
}

std::unique_ptr<tfileinfo> recordOf(const platform::FileFacts& facts, const FactsWatch& watch) {
    auto rec = std::make_unique<tfileinfo>();
    rec->factsChanged = watch.marks(facts.changed);
    rec->factsChangedAfterRun = watch.marksAfterRun(facts.changed);
    rec->time = facts.time;
    rec->size = facts.size;
    rec->attr = facts.attr;
    rec->realSize = facts.realSize;
    return rec;
}

bool isMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

// A directory still to scan. The pending list is taken in name order; two directories
// whose names differ only in case are both kept, the bytewise smaller first.
struct PendingDir {
    std::string key;       // of the full path
    std::string relative;  // below the root, native
};
struct AfterInOrder {
    bool operator()(const PendingDir& a, const PendingDir& b) const {
        return std::tie(a.key, a.relative) > std::tie(b.key, b.relative);
    }
};

class Scan {
  public:
    // roots: the entry's roots for this command, or nullptr to open the root for this scan.
    Scan(RunState& session, ProgressWindow& progress, std::string root, Scanned& found,
         const ExclusionRules& rules, EntryRoots* roots, const FactsWatch& watch)
        : m_s(session),
          m_progress(progress),
          m_root(std::move(root)),
          m_result(found),
          m_found(*found.list),
          m_rules(rules),
          m_roots(roots),
          m_watch(watch) {}

    void single(const std::string& path);
    void tree();
    // Sorts the found files. Names that differ only in case (twins, on a file system that
    // tells them apart) are all kept: each is a file of its own.
    void finish();

  private:
    const platform::ConfinedDir* openRoot(int& error);
    void directory(const std::string& relative, bool isRoot);
    void unreadable(const std::string& dir, int rc, bool isRoot);
    void visit(const platform::DirEntry& e);
    void visitFile(const platform::DirEntry& e, const char* logLine);
    void visitDirectory(const platform::DirEntry& e);
    void addEmptyFolder();
    void watchFolder(bool isRoot, const platform::DirectoryReadAhead::FolderFacts& own);
    void addFile(std::string name, const platform::FileFacts& facts);
    void skipOther(const platform::DirEntry& e);
    // Notes an entry of the current directory that is there but not listed for its kind.
    void passOver(std::string_view name, const platform::FileFacts& facts);
    void incomplete(const std::string& line);
    // Whether the rules exclude the entry of the current directory; logs it when they do.
    bool excluded(std::string_view name, bool isFolder);

    RunState& m_s;
    ProgressWindow& m_progress;
    const std::string m_root;
    Scanned& m_result;
    Listing& m_found;
    const ExclusionRules& m_rules;
    EntryRoots* m_roots;
    const FactsWatch m_watch;
    platform::ConfinedDir m_ownRoot;  // without m_roots
    const platform::ConfinedDir* m_rootDir = nullptr;
    std::priority_queue<PendingDir, std::vector<PendingDir>, AfterInOrder> m_pending;
    platform::DirectoryReadAhead* m_reader = nullptr;  // during tree()
    std::string m_relative;           // the current directory below the root, native ("" the root)
    std::string m_dir;                // its full path, native, ending with the separator
    std::string m_printableDir;       // the same as log lines show it (run_log.h: printable)
    std::string m_spare;              // a name as log lines show it, where that differs
    std::string m_prefix;             // its path below the root in listing form ("Sub\")
    std::string m_foldedPrefix;       // the same folded, native separators, when rules apply
    std::string m_foldedPath;         // the entry's folded path, when rules apply
    bool m_inVersionsFolder = false;  // the current directory is the versions folder
    bool m_holdsListed = false;       // the current directory holds a listed file, link or folder
    bool m_holdsExcluded = false;     // or one the rules leave out: it is not empty either
};

void Scan::incomplete(const std::string& line) {
    m_s.WriteLog(line, 1);
    m_result.incomplete = true;
    m_result.told = true;
}

bool Scan::excluded(std::string_view name, bool isFolder) {
    if (isFolder ? m_rules.empty() : !m_rules.checksFiles()) return false;
    // One buffer for every entry: no allocation per file once it has grown.
    m_foldedPath.assign(m_foldedPrefix);
    platform::appendFoldedName(m_foldedPath, name);
    // A run folder the program made for kept versions is its own, on either side.
    const bool keptRun = isFolder && m_inVersionsFolder &&
                         isMarkedRunFolder(*m_rootDir, platform::joinRelative(m_relative, name));
    if (!keptRun && !m_rules.excludes(m_foldedPath, isFolder)) return false;
    if (m_s.log.LogLevel >= kLogFound)
        m_s.WriteLog(std::string(isFolder ? "exclude folder " : "exclude file ") +
                         printable(m_dir) + printable(name),
                     kLogFound);
    return true;
}

void Scan::addFile(std::string name, const platform::FileFacts& facts) {
    m_found.appendUnsorted(std::move(name), recordOf(facts, m_watch));
}

void Scan::single(const std::string& path) {
    m_s.WriteLog("search path - single: " + path, kLogDebug);
    platform::FileFacts facts;
    platform::EntryKind kind = platform::EntryKind::Other;
    platform::OtherKind other = platform::OtherKind::None;
    int rootRc = 0;
    const platform::ConfinedDir* root = openRoot(rootRc);
    if (isMissing(rootRc)) {
        // A folder that is gone says nothing about the file: the listing is incomplete.
        m_s.WriteLog("search root not found " + m_root, 3);
        m_result.incomplete = true;
        return;
    }
    const std::string name = platform::fileNamePart(path);
    const int rc = root ? root->statEntry(name, facts, kind, other) : rootRc;
    const bool link = other == platform::OtherKind::SymbolicLink && m_s.settings.SymLinks;
    if (rc == 0 && (kind == platform::EntryKind::File || link)) {
        m_dir = m_root;
        if (excluded(name, false)) return;
        addFile(platform::toListingName(name), facts);
        m_s.WriteLog((link ? "found link " : "found file ") + printable(path), kLogFound);
    } else if (rc == 0) {
        if (kind != platform::EntryKind::Directory) passOver(name, facts);
        const char* what =
            kind == platform::EntryKind::Directory ? "directory" : platform::otherKindName(other);
        m_s.WriteLog(skipLine(what, printable(path), other), 4);
    } else if (!isMissing(rc)) {
        incomplete("cannot read " + path + " (" + platform::systemErrorText(rc) + ")");
    }
    // A file that is gone leaves an empty listing.
}

const platform::ConfinedDir* Scan::openRoot(int& error) {
    if (m_roots) return m_rootDir = m_roots->open(m_root, error);
    error = platform::ConfinedDir::openRoot(m_root.empty() ? "." : m_root, m_ownRoot);
    return m_rootDir = error == 0 ? &m_ownRoot : nullptr;
}

void Scan::tree() {
    int rc = 0;
    const platform::ConfinedDir* root = openRoot(rc);
    if (!root) {
        unreadable(m_root, rc, true);
        return;
    }
    platform::DirectoryReadAhead reader(*root, platform::helperThreadCount(),
                                        m_watch.on && m_watch.since >= 0);
    m_reader = &reader;
    directory({}, true);
    while (!m_pending.empty()) {
        // Stopped: what is left unread makes the listing incomplete, so nothing is deleted
        // or copied back on the strength of it.
        if (m_s.feedback.stopRequested()) {
            m_result.incomplete = true;
            break;
        }
        const std::string next = m_pending.top().relative;
        m_pending.pop();
        directory(next, false);
    }
    m_reader = nullptr;
}

void Scan::directory(const std::string& relative, bool isRoot) {
    // A line for every entry: handed to the log together.
    const RunLog::Gathering gathering(m_s.log);
    m_relative = relative;
    m_dir = relative.empty() ? m_root : m_root + relative + platform::kDirSep;
    m_printableDir = printable(m_dir);
    // The label names the directory being read: once for all its entries.
    if (m_s.settings.ShowProgress) m_progress.setText(m_dir);
    m_prefix =
        relative.empty() ? std::string() : platform::toListingName(relative) + platform::kNameSep;
    if (!m_rules.empty())
        m_foldedPrefix =
            relative.empty() ? std::string() : platform::foldedName(relative) + platform::kDirSep;
    m_inVersionsFolder =
        !relative.empty() &&
        m_rules.runFoldersIn(std::string_view(m_foldedPrefix).substr(0, m_foldedPrefix.size() - 1));
    m_holdsListed = false;
    m_holdsExcluded = false;
    platform::DirectoryReadAhead::FolderFacts own;
    const int rc = m_reader->forEachEntry(
        relative, [this](const platform::DirEntry& e) { visit(e); }, &own);
    if (rc != 0) {
        unreadable(m_dir, rc, isRoot);
    } else if (!isRoot && !m_holdsListed && !m_holdsExcluded) {
        addEmptyFolder();
    } else {
        watchFolder(isRoot, own);
    }
}

// A folder that holds listed items is no item of the listing: one whose facts the watch
// marks is kept apart. Only a watch that knows since when asks for the folder's facts: those
// the reading ahead took with the folder's entries, or looked at here.
void Scan::watchFolder(bool isRoot, const platform::DirectoryReadAhead::FolderFacts& own) {
    if (!m_watch.on) return;
    if (m_watch.since >= 0) {
        int64_t changed = own.facts.changed;
        if (!own.known) {
            platform::FileFacts facts;
            platform::EntryKind kind = platform::EntryKind::Other;
            platform::OtherKind other = platform::OtherKind::None;
            if (m_rootDir->statEntry(m_relative, facts, kind, other) != 0) return;
            changed = facts.changed;
        }
        if (!m_watch.marks(changed)) return;
    }
    m_result.changedFolders.push_back(isRoot ? std::string()
                                             : m_prefix.substr(0, m_prefix.size() - 1));
}

// A folder listed as one and a symbolic link by the time it was read is refused and named,
// its files left out, and never read through.

void Scan::unreadable(const std::string& dir, int rc, bool isRoot) {
    const std::string link = rc == ELOOP && !isRoot ? m_rootDir->linkIn(m_relative) : "";
    if (!link.empty()) {
        m_s.ReportFailure(linkRefusal(m_root + m_relative, m_root + link) +
                          ", its files are not listed");
        m_result.incomplete = true;
        return;
    }
    if (isRoot && isMissing(rc)) {
        m_s.WriteLog("search root not found " + dir, 3);
        m_result.incomplete = true;
        return;
    }
    incomplete("cannot read directory " + dir + " (" + platform::systemErrorText(rc) +
               "), its files are not listed");
}

void Scan::visit(const platform::DirEntry& e) {
    if (m_s.settings.ShowProgress) m_s.feedback.processMessages();
    switch (e.kind) {
        case platform::EntryKind::File:
            visitFile(e, "found file ");
            return;
        case platform::EntryKind::Directory:
            visitDirectory(e);
            return;
        case platform::EntryKind::Other:
            if (e.other == platform::OtherKind::SymbolicLink && m_s.settings.SymLinks) {
                visitFile(e, "found link ");
            } else {
                skipOther(e);
            }
            return;
    }
}

// A file, or a symbolic link listed as one: never followed, whatever it points at.
void Scan::visitFile(const platform::DirEntry& e, const char* logLine) {
    if (excluded(e.name, false)) {
        m_holdsExcluded = true;
        return;
    }
    m_holdsListed = true;
    std::string name;
    name.reserve(m_prefix.size() + e.name.size());
    name.append(m_prefix);
    platform::appendListingName(name, e.name);
    if (e.kind == platform::EntryKind::File && e.facts.links > 1)
        m_result.linkedNames.push_back(LinkedName{name, e.facts.device, e.facts.inode});
    addFile(std::move(name), e.facts);
    if (m_s.log.LogLevel >= kLogFound)
        m_s.WriteLog({logLine, m_printableDir, printable(e.name, m_spare)}, kLogFound);
}

void Scan::visitDirectory(const platform::DirEntry& e) {
    if (excluded(e.name, true)) {
        m_holdsExcluded = true;
        return;
    }
    m_holdsListed = true;
    const std::string path = m_dir + std::string(e.name);
    std::string key = m_found.collator().sortKey(path);
    if (m_s.log.LogLevel >= kLogFound) m_s.WriteLog("found " + printable(path), kLogFound);
    std::string relative = platform::joinRelative(m_relative, e.name);
    m_reader->announce(key, relative);
    m_pending.push(PendingDir{std::move(key), std::move(relative)});
}

// A folder that holds nothing listed is listed itself, as a record with the directory bit
// and size 0, so that the backup has it too (a folder with files, links or folders in it
// comes with them).
void Scan::addEmptyFolder() {
    platform::FileFacts facts;
    platform::EntryKind kind = platform::EntryKind::Other;
    platform::OtherKind other = platform::OtherKind::None;
    // Gone or replaced since it was read: nothing is there to list.
    if (m_rootDir->statEntry(m_relative, facts, kind, other) != 0 ||
        kind != platform::EntryKind::Directory)
        return;
    addFile(m_prefix.substr(0, m_prefix.size() - 1), facts);
    if (m_s.log.LogLevel >= kLogFound)
        m_s.WriteLog("found empty folder " + printable(m_dir), kLogFound);
}

void Scan::passOver(std::string_view name, const platform::FileFacts& facts) {
    if (!m_result.passedOver) m_result.passedOver = std::make_unique<Listing>(m_found.collator());
    std::string listed;
    listed.reserve(m_prefix.size() + name.size());
    listed.append(m_prefix);
    platform::appendListingName(listed, name);
    m_result.passedOver->appendUnsorted(listed, recordOf(facts, FactsWatch()));
}

void Scan::skipOther(const platform::DirEntry& e) {
    const std::string path = printable(m_dir) + printable(e.name);
    if (e.other != platform::OtherKind::Unreadable) passOver(e.name, e.facts);
    if (e.other == platform::OtherKind::Unreadable) {
        if (e.error == ENOENT) {
            m_s.WriteLog("skip vanished entry " + path, 4);
        } else {
            incomplete("cannot read " + path + " (" + platform::systemErrorText(e.error) +
                       "), not listed");
        }
    } else if (m_s.log.LogLevel >= 4) {
        m_s.WriteLog(skipLine(platform::otherKindName(e.other), path, e.other), 4);
    }
}

void Scan::finish() {
    m_found.finishKeepingTwins();
    if (m_result.passedOver) m_result.passedOver->finishKeepingTwins();
}

}  // namespace

namespace {

Scanned searchBelow(RunState& session, const std::string& path, bool single,
                    const ExclusionRules& rules, EntryRoots* roots,
                    const FactsWatch& watch = FactsWatch()) {
    session.WriteLog("search " + path, 3);
    std::unique_ptr<ProgressWindow> progress =
        session.feedback.openProgress("Searching in " + path + " ...", "Searching...");
    std::string root =
        platform::withTrailingSeparator(single ? platform::directoryPart(path) : path);
    Scanned found{std::make_unique<Listing>(), false, false, nullptr, {}, {}};
    session.feedback.processMessages();

    Scan scan(session, *progress, std::move(root), found, rules, roots, watch);
    if (single) {
        scan.single(path);
    } else {
        scan.tree();
    }
    scan.finish();

    session.feedback.showMainWindow();
    progress.reset();
    session.WriteLog("search done.", 3);
    return found;
}

}  // namespace

Scanned Search(RunState& session, const std::string& path, bool single,
               const ExclusionRules& rules) {
    return searchBelow(session, path, single, rules, nullptr);
}

namespace {

// An empty mount point reads as an empty folder: a source that holds no file while its
// backup holds some is far more likely a disk that is not mounted than a user who deleted
// everything, and it must not empty the backup.
// Files are what is counted: a folder record stands for no content, and a mount point inside
// a disk that is not mounted, or a tree emptied down to one folder, holds folders alone.
int fileCount(const Listing* list) {
    int files = 0;
    if (list)
        for (int k = 0; k < list->Count(); ++k)
            if (!list->Record(k)->isFolder()) ++files;
    return files;
}

void reportEmptySource(RunState& session, const tslot1& entry, EntryRun& run,
                       const RunOptions& options) {
    const int listed = fileCount(entry.destList.get());
    run.sourceEmpty = !run.sourceScanIncomplete && entry.sourceList &&
                      fileCount(entry.sourceList.get()) == 0 && listed > 0;
    if (!run.sourceEmpty) return;
    const std::string message = "source " + entry.source + " holds no file while " +
                                std::to_string(listed) + " are listed for " + entry.destination +
                                ": is its disk mounted? " +
                                (options.Synchronizing ? "Nothing is deleted or copied back for it"
                                                       : "Nothing is backed up from it");
    if (session.settings.ShowErrors) session.feedback.showMessage(message);
    session.ReportFailure(message);
}

}  // namespace

void RecheckDest(RunState& session, int i, EntryRun& run) {
    tslot1& entry = session.BackupSet[i];
    if (entry.single) entry.destination = platform::withTrailingSeparator(entry.destination);
    const std::string path =
        entry.single ? entry.destination + platform::fileNamePart(entry.source) : entry.destination;
    // A Synchronize learns of changes of facts on the destination's side as on the source's;
    // where the last run's times are not known, the source's facts are taken, as ever.
    FactsWatch watch;
    if (run.twoWay && run.agreedList) {
        run.factsSince = factsScanStart();
        watch = factsWatchFor(session.LogDir, entry, false);
        if (!watch.knowsTheLastRun()) watch = FactsWatch();
    }
    entry.destList = searchBelow(session, path, entry.single,
                                 exclusionRulesOf(session.settings, entry, entry.destinationRoot()),
                                 &run.roots, watch)
                         .list;
    listingMadeInThisZone(entry);
    // The destination alone says nothing of what the source held when they last agreed.
    entry.listingAgreed = false;
    // A scan stopped halfway lists only part of the destination: the next run scans again.
    entry.destListed = !session.feedback.stopRequested();
}

void ScanSource(RunState& session, int i, EntryRun& run, const RunOptions& options) {
    tslot1& entry = session.BackupSet[i];
    // A Synchronize took its time before it listed the destination.
    if (run.factsSince < 0) run.factsSince = factsScanStart();
    // A Synchronize that knows the last agreed state knows which facts reached the other
    // side, a rescan or not: its destination is listed anew every run anyway.
    const bool everything = run.destinationScanned && !(run.twoWay && run.agreedList);
    run.factsWatched = factsWatchFor(session.LogDir, entry, everything);
    Scanned found = searchBelow(session, entry.source, entry.single,
                                exclusionRulesOf(session.settings, entry, entry.sourceRoot()),
                                &run.roots, run.factsWatched);
    run.sourceScanIncomplete = found.incomplete;
    run.changedFolders = std::move(found.changedFolders);
    if (session.settings.HardLinks) run.linkedNames = std::move(found.linkedNames);
    // A scan stopped on request is no fault of the source; nothing is planned from it.
    if (run.sourceScanIncomplete && !session.feedback.stopRequested()) {
        // Part of the source was not backed up: a batch run reports it in its exit status.
        // Where the scan has said why, in a line of its own, this one is no second error.
        const std::string line =
            "source " + entry.source + " could not be read completely: " +
            (options.Synchronizing ? "nothing is deleted or copied back for it"
                                   : "what could not be read is not backed up");
        if (found.told) {
            session.WriteLog(line, 3);
            ++session.OtherFailures;
        } else {
            session.ReportFailure(line);
        }
    }
    entry.sourceList = std::move(found.list);
    run.sourcePassedOver = std::move(found.passedOver);
    reportEmptySource(session, entry, run, options);
}

}  // namespace dorvan
