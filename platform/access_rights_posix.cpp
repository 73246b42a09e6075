#include "platform/access_rights.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/beneath_posix.h"
#include "platform/unique_fd_posix.h"

namespace dorvan::platform {

namespace {

constexpr const char* kDefaultAclName = "system.posix_acl_default";

// Owns one acl_t.
class AclHandle {
  public:
    explicit AclHandle(acl_t acl) : m_acl(acl) {}
    ~AclHandle() {
        if (m_acl) acl_free(m_acl);
    }
    AclHandle(const AclHandle&) = delete;
    AclHandle& operator=(const AclHandle&) = delete;
    acl_t get() const { return m_acl; }

  private:
    acl_t m_acl;
};

bool aclUnsupported(int code) {
    return code == ENOTSUP || code == EOPNOTSUPP || code == ENOSYS;
}

// Owner and group; skipped when the target has them already, so an unprivileged user copying
// their own files is not refused.
int copyOwner(const struct stat& from, int to, const struct stat& target) {
    if (target.st_uid == from.st_uid && target.st_gid == from.st_gid) return 0;
    return ::fchown(to, from.st_uid, from.st_gid) == 0 ? 0 : errno;
}

// The access ACL. Where a file system keeps no ACLs, a list that says no more than the mode
// bits is no loss; an extended one is.
int copyAccessAcl(int from, int to) {
    AclHandle acl(acl_get_fd(from));
    if (!acl.get()) return aclUnsupported(errno) ? 0 : errno;
    if (acl_set_fd(to, acl.get()) == 0) return 0;
    const int rc = errno;
    if (aclUnsupported(rc) && acl_equiv_mode(acl.get(), nullptr) == 0) return 0;
    return rc;
}

// The default ACL of a folder: the origin's, or none when it has none. libacl reaches it by
// path only, so it is copied as the attribute the kernel keeps it in.
int copyDefaultAcl(int from, int to) {
    std::vector<char> value;
    for (;;) {
        const ssize_t size = ::fgetxattr(from, kDefaultAclName, nullptr, 0);
        if (size < 0) break;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = ::fgetxattr(from, kDefaultAclName, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return ::fsetxattr(to, kDefaultAclName, value.data(), value.size(), 0) == 0 ? 0 : errno;
        }
        if (errno != ERANGE) break;  // ERANGE: it grew between the two calls
    }
    if (errno != ENODATA) return aclUnsupported(errno) ? 0 : errno;
    if (::fremovexattr(to, kDefaultAclName) == 0 || errno == ENODATA || aclUnsupported(errno))
        return 0;
    return errno;
}

// The names of the extended attributes of the open file that a copy of its facts carries:
// the user's own and the security ones (file capabilities among them).
std::vector<std::string> carriedAttributeNames(int fd, int& error) {
    std::vector<std::string> carried;
    error = 0;
    std::vector<char> names;
    for (;;) {
        const ssize_t length = ::flistxattr(fd, nullptr, 0);
        if (length <= 0) {
            if (length < 0 && !aclUnsupported(errno)) error = errno;
            return carried;
        }
        names.resize(static_cast<size_t>(length));
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<size_t>(got));
            break;
        }
        if (errno != ERANGE) {  // ERANGE: the list grew between the two calls
            error = errno;
            return carried;
        }
    }
    for (size_t at = 0; at < names.size();) {
        const std::string_view name(names.data() + at);
        at += name.size() + 1;
        if (name.substr(0, 5) == "user." || name.substr(0, 9) == "security.")
            carried.emplace_back(name);
    }
    return carried;
}

bool isSecurityAttribute(const std::string& name) {
    return name.compare(0, 9, "security.") == 0;
}

// Gives to the user.* and security.* attributes of from, and takes from it those from does
// not have. Only a privileged process may set security ones: where it may not, they are not
// the rights this run can keep, and are passed over.
int copyCarriedAttributes(int from, int to) {
    int rc = 0;
    const std::vector<std::string> wanted = carriedAttributeNames(from, rc);
    if (rc != 0) return rc;
    const std::vector<std::string> present = carriedAttributeNames(to, rc);
    if (rc != 0) return rc;
    const auto passedOver = [](const std::string& name, int error) {
        return aclUnsupported(error) || (error == EPERM && isSecurityAttribute(name));
    };
    for (const std::string& name : present) {
        if (std::find(wanted.begin(), wanted.end(), name) != wanted.end()) continue;
        if (::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA && !passedOver(name, errno))
            return errno;
    }
    std::vector<char> value;
    for (const std::string& name : wanted) {
        const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (size < 0) continue;  // gone meanwhile
        value.resize(static_cast<size_t>(size));
        const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        if (got < 0) continue;
        if (::fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(got), 0) != 0 &&
            !passedOver(name, errno))
            return errno;
    }
    return 0;
}

int copyBetween(int from, int to) {
    struct stat src;
    if (::fstat(from, &src) != 0) return errno;
    struct stat dst;
    if (::fstat(to, &dst) != 0) return errno;
    if (int rc = copyOwner(src, to, dst)) return rc;
    if (int rc = copyAccessAcl(from, to)) return rc;
    // After the owner change and the ACL, which may clear the set-id bits.
    if (::fchmod(to, src.st_mode & 07777) != 0) return errno;
    if (S_ISDIR(src.st_mode) && S_ISDIR(dst.st_mode))
        if (int rc = copyDefaultAcl(from, to)) return rc;
    // Last: a change of owner takes a file's capabilities away.
    return copyCarriedAttributes(from, to);
}

// Opened to read and change its rights only: without blocking (a FIFO there must not hang
// the run) and never through a link.
int openForRights(const ConfinedDir& root, std::string_view relative, UniqueFd& fd) {
    fd.reset(openBeneath(descriptorOf(root), relative, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    return fd.valid() ? 0 : errno;
}

// The value of one extended attribute; false when it is not there (any more).
bool attributeValue(int fd, const char* name, std::string& value) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name, nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<size_t>(size));
        const ssize_t got = ::fgetxattr(fd, name, value.data(), value.size());
        if (got >= 0) {
            value.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE) return false;  // ERANGE: it grew between the two calls
    }
}

// The attributes copyBetween carries, with both access lists, as name and value, by name.
std::vector<std::pair<std::string, std::string>> factsAttributes(int fd, int& error) {
    std::vector<std::string> names = carriedAttributeNames(fd, error);
    for (const char* acl : {"system.posix_acl_access", kDefaultAclName}) names.emplace_back(acl);
    std::vector<std::pair<std::string, std::string>> out;
    std::string value;
    for (const std::string& name : names)
        if (attributeValue(fd, name.c_str(), value)) out.emplace_back(name, value);
    std::sort(out.begin(), out.end());
    return out;
}

// The mode bits a copy of from's bits gives to: a set-user-ID or set-group-ID bit only
// where to has the owner or group it was set for.
mode_t modeFor(const struct stat& from, const struct stat& to) {
    mode_t mode = from.st_mode & 07777;
    if (to.st_uid != from.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
    if (to.st_gid != from.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
    return mode;
}

struct OpenPair {
    UniqueFd from, to;
    struct stat fromStat {
    }, toStat{};
};

int openPair(const ConfinedDir& fromRoot, std::string_view from, const ConfinedDir& toRoot,
             std::string_view to, OpenPair& pair) {
    if (int rc = openForRights(fromRoot, from, pair.from)) return rc;
    if (int rc = openForRights(toRoot, to, pair.to)) return rc;
    if (::fstat(pair.from.get(), &pair.fromStat) != 0) return errno;
    if (::fstat(pair.to.get(), &pair.toStat) != 0) return errno;
    return 0;
}

}  // namespace

int32_t rightsDiffer(const ConfinedDir& fromRoot, std::string_view from, const ConfinedDir& toRoot,
                     std::string_view to, bool withOwners, bool& differ) {
    differ = false;
    OpenPair pair;
    if (int rc = openPair(fromRoot, from, toRoot, to, pair)) return rc;
    const struct stat& a = pair.fromStat;
    const struct stat& b = pair.toStat;
    if (!withOwners) {
        differ = (b.st_mode & 07777) != modeFor(a, b);
        return 0;
    }
    if (a.st_uid != b.st_uid || a.st_gid != b.st_gid ||
        (a.st_mode & 07777) != (b.st_mode & 07777)) {
        differ = true;
        return 0;
    }
    int rc = 0;
    const auto attributes = factsAttributes(pair.from.get(), rc);
    if (rc != 0) return rc;
    differ = attributes != factsAttributes(pair.to.get(), rc);
    return rc;
}

int32_t copyModeBits(const ConfinedDir& fromRoot, std::string_view from, const ConfinedDir& toRoot,
                     std::string_view to, bool& setIdCleared) {
    OpenPair pair;
    if (int rc = openPair(fromRoot, from, toRoot, to, pair)) return rc;
    const mode_t mode = modeFor(pair.fromStat, pair.toStat);
    setIdCleared = mode != (pair.fromStat.st_mode & 07777);
    if (mode == (pair.toStat.st_mode & 07777)) return 0;
    return ::fchmod(pair.to.get(), mode) == 0 ? 0 : errno;
}

int32_t copyAccessRights(const ConfinedDir& fromRoot, std::string_view from,
                         const ConfinedDir& toRoot, std::string_view to) {
    UniqueFd in, out;
    if (int rc = openForRights(fromRoot, from, in)) return rc;
    if (int rc = openForRights(toRoot, to, out)) return rc;
    return copyBetween(in.get(), out.get());
}

int32_t copyAccessRights(const std::string& from, const std::string& to) {
    ConfinedDir fromFolder, toFolder;
    std::string_view fromName, toName;
    if (int rc = openFolderOfPath(from, fromFolder, fromName)) return rc;
    if (int rc = openFolderOfPath(to, toFolder, toName)) return rc;
    return copyAccessRights(fromFolder, fromName, toFolder, toName);
}

}  // namespace dorvan::platform
