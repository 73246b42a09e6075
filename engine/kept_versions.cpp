#include "engine/kept_versions.h"

#include <string_view>

#include "platform/paths.h"

namespace dorvan {

namespace {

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

}  // namespace dorvan
