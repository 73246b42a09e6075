#include "platform/case_sense.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "platform/beneath_posix.h"
#include "platform/paths.h"
#include "platform/unique_fd_posix.h"

namespace dorvan::platform {

namespace {

// Limits the names whose lookup gave Unknown; any other answer ends the search at once.
constexpr int kNamesTried = 16;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The name with the case of its ASCII letters turned; empty when it holds none.
std::string caseTurned(std::string_view name) {
    std::string out(name);
    bool turned = false;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
            turned = true;
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
            turned = true;
        }
    }
    return turned ? out : std::string();
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What the spelling of name with the case turned finds in the folder.
CaseSense lookUpTurned(int fd, const char* name) {
    const std::string turned = caseTurned(name);
    if (turned.empty()) return CaseSense::Unknown;
    struct stat own {
    }, other{};
    if (::fstatat(fd, name, &own, AT_SYMLINK_NOFOLLOW) != 0) return CaseSense::Unknown;
    if (::fstatat(fd, turned.c_str(), &other, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? CaseSense::TellsApart : CaseSense::Unknown;
    // The same file: the case is folded. Two numbers tell nothing for sure: twins on a file
    // system telling case apart, or one file a file system in user space numbers by name.
    return sameFile(own, other) ? CaseSense::Folds : CaseSense::Unknown;
}

// Whether a second name, the probe's with its case turned, can be made beside it: a file
// system folding case finds it there already. Both are removed again.
CaseSense fromASecondName(int fd, const std::string& name) {
    const std::string turned = caseTurned(name);
    const UniqueFd other(
        ::openat(fd, turned.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (other.valid()) {
        ::unlinkat(fd, turned.c_str(), 0);
        return CaseSense::TellsApart;
    }
    return errno == EEXIST ? CaseSense::Folds : CaseSense::Unknown;
}

CaseSense fromNamesHeld(int fd) {
    // The folder's own handle may only search it: the listing needs one of its own.
    const int listed = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return CaseSense::Unknown;
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(listed));
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    if (!dir) {
        ::close(listed);
        return CaseSense::Unknown;
    }
    int tried = 0;
    while (const struct dirent* d = ::readdir(dir.get())) {
        const std::string_view name = d->d_name;
        if (name == "." || name == ".." || caseTurned(name).empty()) continue;
        const CaseSense found = lookUpTurned(fd, d->d_name);
        if (found != CaseSense::Unknown) return found;
        if (++tried == kNamesTried) break;
    }
    return CaseSense::Unknown;
}

CaseSense fromAProbeFile(int fd) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz";
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != sizeof bits) bits = static_cast<uint64_t>(::getpid());
    std::string name = ".dorvan-case-";
    for (int i = 0; i < 8; ++i, bits /= 26) name.push_back(kLetters[bits % 26]);
    const UniqueFd probe(
        ::openat(fd, name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!probe.valid()) return CaseSense::Unknown;
    CaseSense found = lookUpTurned(fd, name.c_str());
    if (found == CaseSense::Unknown) found = fromASecondName(fd, name);
    ::unlinkat(fd, name.c_str(), 0);
    return found;
}

}  // namespace

CaseSense caseSenseOf(const ConfinedDir& folder) {
    if (!folder.isOpen()) return CaseSense::Unknown;
    const CaseSense found = fromNamesHeld(descriptorOf(folder));
    return found != CaseSense::Unknown ? found : fromAProbeFile(descriptorOf(folder));
}

CaseSense caseSenseOfRoot(const std::string& root) {
    ConfinedDir folder;
    int rc = ConfinedDir::openRoot(root, folder);
    if (rc == ENOENT) {
        // Trailing separators go first, so that "/data/out/" is cut to "/data/out" before its
        // folder part is taken. Just one level up is tried: a missing parent gives Unknown.
        std::string path = root;
        while (path.size() > 1 && path.back() == kDirSep) path.pop_back();
        const std::string parent = directoryPart(path);
        if (parent.empty()) return CaseSense::Unknown;
        rc = ConfinedDir::openRoot(parent, folder);
    }
    return rc == 0 ? caseSenseOf(folder) : CaseSense::Unknown;
}

}  // namespace dorvan::platform
