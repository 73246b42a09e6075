#include "platform/folder_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/beneath_posix.h"
#include "platform/real_path.h"
#include "platform/unique_fd_posix.h"

namespace dorvan::platform {

namespace {

constexpr int kMaxDepth = 4096;  // as PATH_MAX allows levels at most

bool sameFolder(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether a folder above inner (or inner itself) is outer, walking up through "..".
FolderPlace placeByLevels(int inner, const struct stat& outer) {
    struct stat st {};
    if (::fstat(inner, &st) != 0) return FolderPlace::Apart;
    if (sameFolder(st, outer)) return FolderPlace::Same;
    UniqueFd current(::openat(inner, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int depth = 0; current.valid() && depth < kMaxDepth; ++depth) {
        struct stat up {};
        if (::fstat(current.get(), &up) != 0) break;
        if (sameFolder(up, outer)) return FolderPlace::Inside;
        if (sameFolder(up, st)) break;  // "/": its ".." is itself
        st = up;
        current = UniqueFd(::openat(current.get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    return FolderPlace::Apart;
}

// A field of /proc/self/mountinfo with its octal escapes ("\040" for a blank) read.
std::string unescaped(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            unsigned value = 0;
            if (std::sscanf(field.c_str() + i + 1, "%3o", &value) == 1) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

// The path of the folder within its file system, as the mount it is reached through takes
// it from there (a bind mount of "/data/x" at "/mnt/x": "/data/x/..."), or "" when unknown.
std::string pathOnItsFileSystem(const std::string& real, dev_t device) {
    std::ifstream table("/proc/self/mountinfo");
    std::string line, bestRoot, bestPoint;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, numbers, root, point;
        if (!(fields >> id >> parent >> numbers >> root >> point)) continue;
        unsigned major = 0, minor = 0;
        if (std::sscanf(numbers.c_str(), "%u:%u", &major, &minor) != 2) continue;
        if (makedev(major, minor) != device) continue;
        point = unescaped(point);
        if (!liesWithin(real, point) || point.size() < bestPoint.size()) continue;
        bestPoint = point;
        bestRoot = unescaped(root);
    }
    if (bestPoint.empty()) return {};
    const std::string below = real.substr(bestPoint == "/" ? 0 : bestPoint.size());
    if (bestRoot == "/") return below.empty() ? "/" : below;
    return below.empty() || below == "/" ? bestRoot : bestRoot + below;
}

}  // namespace

FolderPlace placeOf(const ConfinedDir& inner, const ConfinedDir& outer) {
    struct stat outerFacts {
    }, innerFacts{};
    if (::fstat(descriptorOf(outer), &outerFacts) != 0 ||
        ::fstat(descriptorOf(inner), &innerFacts) != 0)
        return FolderPlace::Apart;
    const FolderPlace byLevels = placeByLevels(descriptorOf(inner), outerFacts);
    if (byLevels != FolderPlace::Apart || innerFacts.st_dev != outerFacts.st_dev) return byLevels;
    // The levels above a bind mount are those of the folder it is mounted on: where both
    // lie on the file system they come from tells.
    const std::string innerPath = pathOnItsFileSystem(realPathOf(inner), innerFacts.st_dev);
    const std::string outerPath = pathOnItsFileSystem(realPathOf(outer), outerFacts.st_dev);
    if (innerPath.empty() || outerPath.empty() || !liesWithin(innerPath, outerPath))
        return FolderPlace::Apart;
    return innerPath == outerPath ? FolderPlace::Same : FolderPlace::Inside;
}

}  // namespace dorvan::platform
