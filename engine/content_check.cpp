#include "engine/content_check.h"

#include <memory>

#include "engine/confinement.h"
#include "engine/exclusion_rules.h"
#include "engine/scanner.h"
#include "platform/confined_dir.h"
#include "platform/file_compare.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

// A fresh listing of one side of the entry; a scan that missed part of it is reported.
std::unique_ptr<Listing> scanSide(RunState& s, const tslot1& entry, const std::string& path,
                                  bool single, const std::string& root, const char* side) {
    Scanned found = Search(s, path, single, exclusionRulesOf(s.settings, entry, root));
    if (found.incomplete) {
        s.ReportFailure(std::string("verify: the ") + side + " " + path +
                        " could not be read completely");
    }
    return std::move(found.list);
}

void showProgress(RunState& s, ProgressWindow& progress, int done, int total,
                  std::string_view name) {
    if (!s.settings.ShowProgress) return;
    progress.setText(std::to_string(total > 0 ? int64_t{done} * 100 / total : 0) + "% - " +
                     platform::toNativeName(name));
    progress.setProgress(done, total);
    s.feedback.processMessages();
}

// A link is compared by its target, a folder that holds nothing by being one on both sides,
// a file by its bytes.
int compareItems(const tfileinfo& sourceRec, const tfileinfo& destRec,
                 const platform::ConfinedDir& from, std::string_view name,
                 const platform::ConfinedDir& to, std::string_view destName, bool& same) {
    const std::string a = platform::toNativeName(name), b = platform::toNativeName(destName);
    same = false;
    if (sourceRec.isLink() != destRec.isLink() || sourceRec.isFolder() != destRec.isFolder())
        return 0;
    if (sourceRec.isLink()) return platform::compareLinks(from, a, to, b, same);
    if (sourceRec.isFolder()) {
        same = true;
        return 0;
    }
    return platform::compareFiles(from, a, to, b, same);
}

// What stands on the destination under a source name the destination listing lacks: nothing,
// a folder (which holds files, or the scan would have listed it), or a file the scan did not
// list where the source has a folder.
ContentCheck absentFault(const tfileinfo& sourceRec, const platform::ConfinedDir& to,
                         std::string_view name) {
    platform::FileFacts facts;
    platform::EntryKind kind = platform::EntryKind::Other;
    platform::OtherKind other = platform::OtherKind::None;
    if (!to.isOpen() || to.statEntry(belowRoot(name), facts, kind, other) != 0)
        return ContentCheck::Missing;
    const bool folder = kind == platform::EntryKind::Directory;
    if (sourceRec.isFolder())
        return folder ? ContentCheck::StaleFolder : ContentCheck::FileForFolder;
    return folder ? ContentCheck::FolderForFile : ContentCheck::Missing;
}

// Of two records of one name, which side holds a folder where the other has none.
ContentCheck kindFault(const tfileinfo& sourceRec, const tfileinfo& destRec) {
    if (sourceRec.isFolder() == destRec.isFolder()) return ContentCheck::Differs;
    return sourceRec.isFolder() ? ContentCheck::FileForFolder : ContentCheck::FolderForFile;
}

}  // namespace

int CheckEntryContents(RunState& session, int i, const ContentReport& report) {
    const tslot1& entry = session.BackupSet[i];
    const std::string sourceRoot = entry.sourceRoot();
    const std::string destRoot = platform::withTrailingSeparator(entry.destinationRoot());
    const std::unique_ptr<Listing> source =
        scanSide(session, entry, entry.source, entry.single, sourceRoot, "source");
    const std::unique_ptr<Listing> dest =
        entry.single ? scanSide(session, entry, destRoot + platform::fileNamePart(entry.source),
                                true, destRoot, "destination")
                     : scanSide(session, entry, destRoot, false, destRoot, "destination");

    platform::ConfinedDir from, to;
    const int fromRc = platform::ConfinedDir::openRoot(sourceRoot, from);
    const int toRc = platform::ConfinedDir::openRoot(destRoot, to);
    auto progress = session.feedback.openProgress("Verify...", "Verifying...");
    const int count = source->Count();
    // Both sides as they are now: twins on the destination were made by one that tells them
    // apart, and a source twin a destination folding case lacks is missing there.
    Counterparts inDest(*dest, *source, DestinationCase::TellsApart, true);
    for (int k = 0; k < count; ++k) {
        const std::string_view name = source->Name(k);
        showProgress(session, *progress, k, count, name);
        const std::string sourcePath = platform::joinNative(sourceRoot, name);
        const int d = inDest.find(k).at;
        if (d < 0) {
            report(sourcePath, platform::joinNative(destRoot, name),
                   absentFault(*source->Record(k), to, name), 0);
            continue;
        }
        const std::string_view destName = dest->Name(d);
        const std::string destPath = platform::joinNative(destRoot, destName);
        bool same = false;
        int rc = fromRc != 0 ? fromRc : toRc;
        if (rc == 0)
            rc = compareItems(*source->Record(k), *dest->Record(d), from, name, to, destName, same);
        if (rc != 0) {
            report(sourcePath, destPath, ContentCheck::Unreadable, rc);
        } else if (!same) {
            report(sourcePath, destPath, kindFault(*source->Record(k), *dest->Record(d)), 0);
        }
    }
    return count;
}

}  // namespace dorvan
