#include "engine/kept_versions.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/clock_text.h"
#include "platform/error_text.h"
#include "platform/paths.h"

namespace dorvan {

namespace {

constexpr std::time_t kDay = 24 * 60 * 60;

// The mark of a run folder the program made: a folder of this name in it. Only folders that
// carry it are ever pruned or left out of a source's scan, so a folder of the user's own
// that happens to be named like a run is backed up, and never deleted.
constexpr std::string_view kRunMark = ".dorvan-kept-run";

// VersionsFolder without separators at its end; the default where it names no single
// folder (nothing, "." or "..", a path of several levels, an absolute path): the kept
// versions live below the roots of the entry, never anywhere else.
std::string configuredFolder(const Settings& settings) {
    std::string_view folder = settings.VersionsFolder;
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.remove_suffix(1);
    if (!versionsFolderNameValid(folder)) return settingDefault(&Settings::VersionsFolder);
    return std::string(folder);
}

// Zero means not set yet. The first call fixes the time, so files kept minutes apart still land in
// one run folder.
std::time_t runStart(RunState& s) {
    if (s.RunStarted == 0) s.RunStarted = std::time(nullptr);
    return s.RunStarted;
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
    // Only what this program made goes.
    std::erase_if(old, [&](const std::string& name) {
        return !isMarkedRunFolder(root, platform::joinRelative(below, name));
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
    if (const platform::ConfinedDir* root = roots.open(rootPath, error))
        pruneFolder(s, *root, configuredFolder(s.settings), folder);
}

}  // namespace

bool versionsFolderNameValid(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos &&
           name.find(':') == std::string_view::npos;
}

std::string versionsFolderOf(const Settings& settings, const std::string& root) {
    return platform::withTrailingSeparator(root) + configuredFolder(settings);
}

std::string versionsFolderBelow(const Settings& settings) {
    return configuredFolder(settings);
}

void reportUnusedVersionsFolder(RunState& session) {
    const Settings& settings = session.settings;
    if (!settings.Versions || configuredFolder(settings) == settings.VersionsFolder) return;
    std::string_view written = settings.VersionsFolder;
    while (!written.empty() && (written.back() == '/' || written.back() == '\\'))
        written.remove_suffix(1);
    if (versionsFolderNameValid(written)) return;
    const std::string text = "VersionsFolder=" + settings.VersionsFolder +
                             " names no single folder below the roots: the versions are kept in " +
                             configuredFolder(settings) + " below each root";
    if (settings.ShowErrors) session.feedback.showMessage(text);
    session.WriteLog(text, 1);
}

bool isMarkedRunFolder(const platform::ConfinedDir& root, std::string_view runFolder) {
    platform::FileFacts facts;
    platform::EntryKind kind = platform::EntryKind::Other;
    platform::OtherKind other = platform::OtherKind::None;
    return root.statEntry(platform::joinRelative(runFolder, kRunMark), facts, kind, other) == 0 &&
           kind == platform::EntryKind::Directory;
}

void markRunFolder(RunState& session, const platform::ConfinedDir& root) {
    const std::string runFolder = platform::joinRelative(configuredFolder(session.settings),
                                                         runFolderName(runStart(session)));
    root.makeFolders(platform::joinRelative(runFolder, kRunMark));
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

platform::KeepPlace keepPlaceFor(RunState& session, const platform::ConfinedDir& root,
                                 std::string_view relative) {
    if (!session.settings.Versions) return {};
    const std::string below =
        runFolderName(runStart(session)) + platform::kDirSep + std::string(relative);
    return {&root, configuredFolder(session.settings) + platform::kDirSep + below};
}

std::string keptPath(const std::string& rootPath, const std::string& keptAs) {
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
