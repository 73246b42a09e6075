#include "platform/program_folders.h"

#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/system_info.h"

namespace dorvan::platform {

namespace {

std::string ensured(const std::string& dir) {
    makeDirectories(dir);
    return dir;
}

}  // namespace

// Windows has no shared bin/ folder: a copy is installed where its folder cannot be
// written by the user (under Program Files), and keeps its files in the user's AppData.
bool isInstalledLayout(const std::string& executableDir) {
    return !directoryWritable(executableDir);
}

ProgramFolders programFolders(const std::string& executablePath) {
    std::string dir = directoryPart(executablePath);
    if (dir.empty()) dir = withTrailingSeparator(currentDirectory());
    ProgramFolders folders;
    if (isInstalledLayout(dir)) {
        folders.installed = true;
        folders.settingsDir = ensured(userConfigDirectory());
        folders.logDir = ensured(userStateDirectory());
        return folders;
    }
    folders.settingsDir = dir;
    folders.logDir = dir;
    return folders;
}

}  // namespace dorvan::platform
