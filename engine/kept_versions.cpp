#include "engine/kept_versions.h"

#include <cstdio>
#include <vector>

#include "platform/clock_text.h"
#include "platform/error_text.h"
#include "platform/file_ops.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

constexpr std::time_t kDay = 24 * 60 * 60;

// VersionsFolder without separators at its end; the default when nothing is left.
std::string configuredFolder(const Settings& settings) {
    std::string_view folder = settings.VersionsFolder;
    while (!folder.empty() && folder.back() == platform::kDirSep) folder.remove_suffix(1);
    if (folder.empty()) return settingDefault(&Settings::VersionsFolder);
    return std::string(folder);
}

bool isAbsolute(std::string_view path) {
    return !path.empty() && path.front() == platform::kDirSep;
}

std::time_t runStart(RunState& s) {
    if (s.RunStarted == 0) s.RunStarted = std::time(nullptr);
    return s.RunStarted;
}

// The versions folder of an absolute VersionsFolder, made when missing, opened for the
// command like the entry's roots.
const platform::ConfinedDir* absoluteFolder(EntryRoots& roots, const std::string& folder,
                                            int& error) {
    const platform::ConfinedDir* dir = roots.open(folder, error);
    if (dir || error != ENOENT) return dir;
    if (platform::makeDirectories(folder) != 0) return nullptr;
    return roots.open(folder, error);
}

// Removes the old run folders of one versions folder (below root, "" for root itself).
void pruneFolder(RunState& s, const platform::ConfinedDir& root, const std::string& below,
                 const std::string& shown) {
    const std::time_t limit = runStart(s) - std::time_t{s.settings.VersionsKeep} * kDay;
    std::vector<std::string> old;
    root.forEachEntry(below, [&](const platform::DirEntry& e) {
        std::time_t start = 0;
        if (e.kind == platform::EntryKind::Directory && runFolderStart(e.name, start) &&
            start < limit)
            old.emplace_back(e.name);
    });
    for (const std::string& name : old) {
        const std::string path = platform::joinRelative(below, name);
        const std::string full = platform::withTrailingSeparator(shown) + name;
        if (const int rc = platform::removeTree(root, path)) {
            s.WriteLog(
                "error remove old versions " + full + " (" + platform::systemErrorText(rc) + ")",
                1);
        } else {
            s.WriteLog("remove old versions " + full, 3);
        }
    }
}

void pruneBelow(RunState& s, EntryRoots& roots, const std::string& rootPath,
                std::vector<std::string>& done) {
    if (rootPath.empty()) return;
    const std::string folder = versionsFolderOf(s.settings, rootPath);
    for (const std::string& d : done)
        if (d == folder) return;
    done.push_back(folder);
    int error = 0;
    if (isAbsolute(configuredFolder(s.settings))) {
        if (const platform::ConfinedDir* dir = roots.open(folder, error))
            pruneFolder(s, *dir, "", folder);
        return;
    }
    if (const platform::ConfinedDir* root = roots.open(rootPath, error))
        pruneFolder(s, *root, configuredFolder(s.settings), folder);
}

}  // namespace

std::string versionsFolderOf(const Settings& settings, const std::string& root) {
    const std::string folder = configuredFolder(settings);
    if (isAbsolute(folder)) return folder;
    return platform::withTrailingSeparator(root) + folder;
}

std::string versionsFolderBelow(const Settings& settings, const std::string& root) {
    const std::string folder = configuredFolder(settings);
    if (!isAbsolute(folder)) return folder;
    const std::string base = platform::withTrailingSeparator(root);
    if (folder.size() <= base.size() || folder.compare(0, base.size(), base) != 0) return {};
    return folder.substr(base.size());
}

std::string runFolderName(std::time_t start) {
    platform::LocalTime local;
    if (!platform::localTimeOf(start, local)) local = platform::LocalTime{1900, 1, 0, 0, 0, 0};
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d%02d%02d", local.year, local.month,
                  local.day, local.hour, local.minute, local.second);
    return text;
}

bool runFolderStart(std::string_view name, std::time_t& start) {
    if (name.size() != 17) return false;
    platform::LocalTime local;
    int consumed = 0;
    const std::string text(name);
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d%2d%2d%n", &local.year, &local.month, &local.day,
                    &local.hour, &local.minute, &local.second, &consumed) != 6 ||
        consumed != 17)
        return false;
    return platform::timeOfLocal(local, start) && runFolderName(start) == name;
}

platform::KeepPlace keepPlaceFor(RunState& session, EntryRoots& roots,
                                 const platform::ConfinedDir& root, std::string_view relative,
                                 int& error) {
    error = 0;
    if (!session.settings.Versions) return {};
    const std::string folder = configuredFolder(session.settings);
    const std::string below =
        runFolderName(runStart(session)) + platform::kDirSep + std::string(relative);
    if (!isAbsolute(folder)) return {&root, folder + platform::kDirSep + below};
    const platform::ConfinedDir* dir = absoluteFolder(roots, folder, error);
    if (!dir) return {};
    return {dir, below};
}

std::string keptPath(const RunState& session, const std::string& rootPath,
                     const std::string& keptAs) {
    const std::string folder = configuredFolder(session.settings);
    if (isAbsolute(folder)) return platform::withTrailingSeparator(folder) + keptAs;
    return platform::withTrailingSeparator(rootPath) + keptAs;
}

void pruneVersions(RunState& session, SetRun& run) {
    if (!session.settings.Versions || session.settings.VersionsKeep <= 0) return;
    std::vector<std::string> done;
    for (int i = 0; i < session.BackupSet.Count(); ++i) {
        const tslot1& entry = session.BackupSet[i];
        EntryRoots& roots = run[i].roots;
        pruneBelow(session, roots, entry.destinationRoot(), done);
        pruneBelow(session, roots, entry.sourceRoot(), done);
        if (!entry.adestination.empty()) pruneBelow(session, roots, entry.adestination, done);
    }
}

}  // namespace dorvan
