#include "setfile/file_commands.h"

#include <optional>

#include "platform/paths.h"
#include "setfile/run_lock.h"
#include "setfile/set_file.h"

namespace dorvan {

namespace {

constexpr const char* kDefaultName = "noname1.dvk";

FileDialogSetup openDialogSpec(const Session& session) {
    FileDialogSetup dialog;
    dialog.title = "Open Dorvane file";
    dialog.defaultExt = "dvk";
    dialog.filter = kSetFileFilter;
    dialog.startFolder = setFolder(session);
    return dialog;
}

FileDialogSetup saveDialogSpec(const Session& session) {
    FileDialogSetup dialog;
    dialog.title = "Save  Dorvane file";
    dialog.defaultExt = "dvk";
    dialog.filter = kSetFileFilter;
    dialog.initialName = session.SetFileName;
    dialog.startFolder = setFolder(session);
    dialog.confirmOverwrite = true;
    return dialog;
}

void updateTitle(Session& session) {
    session.view.setTitle(windowTitleFor(session.SetFileName));
}

// The three lists show the set again: empty after a clear, one row per entry after a read.
void showLists(Session& session) {
    session.view.refreshLists();
    for (MainList list : {kSourceList, kDestList, kOtherDestList})
        session.view.setSelectedRow(list, -1);
}

// The set and the lists emptied, then the file read; when it could be read it becomes
// SetFileName, with Untitled and Modified clear and the title and the lists updated.
bool readIntoSet(Session& session, const std::string& path) {
    session.WriteLog("read from " + path, 2);
    session.BackupSet.Clear();
    showLists(session);
    const bool read = ReadSetFile(session, path);
    if (read) {
        session.SetFileName = path;
        session.Untitled = false;
        updateTitle(session);
        showLists(session);
        session.Modified = false;
    }
    return read;
}

enum class SaveFirst { Saved, Declined, Cancelled, Failed };

// Offers to save unsaved changes. A cancelled name dialog counts as declined, as the user
// chose not to name a file; a write that failed is Failed, so nothing unsaved is dropped.
SaveFirst offerToSave(Session& session) {
    if (!session.Modified) return SaveFirst::Declined;
    switch (session.port.confirm(kSaveChangesQuestion, Buttons::YesNoCancel)) {
        case Answer::Yes:
            break;
        case Answer::No:
            return SaveFirst::Declined;
        default:
            return SaveFirst::Cancelled;
    }
    const bool untitled = session.Untitled;
    if (untitled ? SaveAs1Click(session) : Save1Click(session)) return SaveFirst::Saved;
    // Save as leaves the name alone only when its dialog was cancelled.
    if (untitled && session.Untitled) return SaveFirst::Declined;
    return SaveFirst::Failed;
}

}  // namespace

std::string windowTitleFor(const std::string& setFileName) {
    return platform::fileNamePart(setFileName) + " - " + kAppTitle;
}

std::string defaultSetFileName(const Session& session) {
    return session.ProgramDir + kDefaultName;
}

std::string setFolder(const Session& session) {
    return session.Untitled ? std::string() : platform::directoryPart(session.SetFileName);
}

void New1Click(Session& session) {
    if (session.busy()) return;
    const SaveFirst saved = offerToSave(session);
    if (saved == SaveFirst::Cancelled || saved == SaveFirst::Failed) return;

    session.BackupSet.Clear();
    session.totals.reset();
    showLists(session);
    session.Untitled = true;
    session.SetFileName = defaultSetFileName(session);
    updateTitle(session);
    session.Modified = false;
    session.setBusy(false);
    session.WriteLog("new file created", 2);
}

bool Open1Click(Session& session) {
    if (session.busy()) return false;
    session.WriteLog("open file", kLogDebug);
    std::string path = session.SetFileName;
    if (!session.BatchMode) {
        session.setBusy(true);
        std::optional<std::string> chosen = session.port.openFileDialog(openDialogSpec(session));
        if (!chosen) {
            session.setBusy(false);
            return false;
        }
        path = std::move(*chosen);
    }
    const bool read = readIntoSet(session, path);
    session.WriteLog("open file end", kLogDebug);
    session.setBusy(false);
    return read;
}

bool OpenSetFile(Session& session, const std::string& path) {
    if (session.busy()) return false;
    session.setBusy(true);
    const bool read = readIntoSet(session, path);
    session.setBusy(false);
    return read;
}

bool Save1Click(Session& session) {
    if (session.Untitled) return SaveAs1Click(session);
    const std::string path = session.SetFileName;
    // Another run working on the file would save over this save, or this one over its.
    const RunLock lock(session, path);
    if (lock.refused()) return false;
    session.WriteLog("Save DVK file " + path, 3);
    const int err = WriteSetFile(session, path);
    if (err != 0) {
        // The file on disk is still the one before; the changes are only in memory.
        session.port.showMessage(setFileSaveError(path, err));
        return false;
    }
    session.setFileLocks.renew(path);
    session.Modified = false;
    session.WriteLog("DVK file " + path + " saved", 3);
    return true;
}

bool SaveAs1Click(Session& session) {
    std::optional<std::string> chosen = session.port.saveFileDialog(saveDialogSpec(session));
    if (!chosen) return false;
    session.SetFileName = std::move(*chosen);
    session.Untitled = false;
    const bool saved = Save1Click(session);
    updateTitle(session);
    return saved;
}

bool FormCloseQuery(Session& session) {
    if (session.busy()) {
        session.port.showMessage("A command is still running. Close Dorvane when it has ended.");
        return false;
    }
    const SaveFirst saved = offerToSave(session);
    return saved == SaveFirst::Saved || saved == SaveFirst::Declined;
}

}  // namespace dorvan
