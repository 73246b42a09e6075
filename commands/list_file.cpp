#include "commands/list_file.h"

#include <cerrno>
#include <cstdio>
#include <random>

#include "commands/command_scope.h"
#include "commands/preparation.h"
#include "engine/copier.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

constexpr const char* kSaveTitle = "Save  list file";
constexpr int kTempNameTries = 64;

// Creates a new file beside path that no other file has the name of; the name is given
// through tempPath. Gives nothing (errno set) when no such file could be created.
std::FILE* createTempBeside(const std::string& path, std::string& tempPath) {
    std::random_device seed;
    std::mt19937 random(seed());
    const std::string stem = platform::directoryPart(path) + "." + platform::fileNamePart(path);
    for (int attempt = 0; attempt < kTempNameTries; ++attempt) {
        tempPath = stem + ".tmp" + std::to_string(random() % 1000000);
        errno = 0;
        // "x": exclusive creation, so an existing file is never taken over.
        if (std::FILE* file = std::fopen(tempPath.c_str(), "wbx")) return file;
        if (errno != EEXIST) return nullptr;
    }
    errno = EEXIST;
    return nullptr;
}

// Writes every line; gives 0 or the errno of the first failure. The file is closed.
int writeLines(Session& session, std::FILE* file) {
    int error = 0;
    for (int i = 0; i < session.BackupSet.Count() && error == 0; ++i) {
        const tslot1& entry = session.BackupSet[i];
        if (!entry.copyList) continue;
        for (int k = 0; k < entry.copyList->Count(); ++k) {
            const std::string line = ToOem(listFileLine(entry, entry.copyList->Name(k))) + "\r\n";
            errno = 0;
            if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) {
                error = errno != 0 ? errno : EIO;
                break;
            }
        }
    }
    errno = 0;
    if (std::fflush(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    errno = 0;
    if (std::fclose(file) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    return error;
}

}  // namespace

std::string listFileLine(const tslot1& entry, const std::string& name) {
    const std::string root = entry.single ? platform::directoryPart(entry.source)
                                          : platform::withTrailingSeparator(entry.source);
    return platform::joinNative(root, name);
}

bool WriteListFile(Session& session, const std::string& path, int* errorCode) {
    std::string tempPath;
    int error = 0;
    if (std::FILE* file = createTempBeside(path, tempPath)) {
        error = writeLines(session, file);
        errno = 0;
        if (error == 0 && std::rename(tempPath.c_str(), path.c_str()) != 0)
            error = errno != 0 ? errno : EIO;
        if (error != 0) std::remove(tempPath.c_str());
    } else {
        error = errno != 0 ? errno : EIO;
    }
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
void listChanges(Session& session, int planned) {
    if (reportNoDifferences(session, planned)) return;
    FileDialogSetup dialog;
    dialog.title = kSaveTitle;
    dialog.defaultExt = "lst";
    dialog.filter = "List files (*.lst)|*.lst|All files (*.*)|*.*";
    dialog.initialName = "list.lst";
    dialog.confirmOverwrite = true;
    if (const auto path = session.port.saveFileDialog(dialog)) {
        if (!WriteListFile(session, *path)) {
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
    if (prepareCommand(session, PrepareOptions{}, planned)) listChanges(session, planned);
}

}  // namespace dorvan
