#include "platform/program_folders.h"

#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/system_info.h"

namespace dorvan::platform {

namespace {

// The installed files carry this name, whatever the executable is called.
constexpr const char* kInstalledName = "dorvan";

// Files that every install puts under share/, with and without the window. Several, so
// that a system that leaves out the manual pages (as small container images do) still
// counts as an install.
bool hasInstalledFile(const std::string& share) {
    const std::string name = kInstalledName;
    return fileExists(share + "bash-completion/completions/" + name) ||
           fileExists(share + "mime/packages/" + name + ".xml") ||
           fileExists(share + "applications/" + name + ".desktop") ||
           fileExists(share + "man/man1/" + name + ".1") ||
           fileExists(share + "man/man1/" + name + ".1.gz");
}

std::string ensured(const std::string& dir) {
    if (!directoryExists(dir)) makeDirectories(dir);
    return dir;
}

}  // namespace

bool isInstalledLayout(const std::string& executableDir) {
    const std::string dir = withTrailingSeparator(executableDir);
    const std::string binSuffix = std::string(1, kDirSep) + "bin" + kDirSep;
    if (dir.size() < binSuffix.size() ||
        dir.compare(dir.size() - binSuffix.size(), binSuffix.size(), binSuffix) != 0)
        return false;
    const std::string prefix = dir.substr(0, dir.size() - binSuffix.size() + 1);
    return hasInstalledFile(prefix + "share" + kDirSep);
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
    if (!directoryWritable(dir)) dir = ensured(userConfigDirectory());
    folders.settingsDir = dir;
    folders.logDir = dir;
    return folders;
}

}  // namespace dorvan::platform
