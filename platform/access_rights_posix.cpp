#include "platform/access_rights.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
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

int copyBetween(int from, int to) {
    struct stat src;
    if (::fstat(from, &src) != 0) return errno;
    struct stat dst;
    if (::fstat(to, &dst) != 0) return errno;
    if (int rc = copyOwner(src, to, dst)) return rc;
    if (int rc = copyAccessAcl(from, to)) return rc;
    // After the owner change and the ACL, which may clear the set-id bits.
    if (::fchmod(to, src.st_mode & 07777) != 0) return errno;
    if (S_ISDIR(src.st_mode) && S_ISDIR(dst.st_mode)) return copyDefaultAcl(from, to);
    return 0;
}

// Opened to read and change its rights only: without blocking (a FIFO there must not hang
// the run) and never through a link.
int openForRights(const ConfinedDir& root, std::string_view relative, UniqueFd& fd) {
    fd.reset(openBeneath(descriptorOf(root), relative, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    return fd.valid() ? 0 : errno;
}

}  // namespace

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
