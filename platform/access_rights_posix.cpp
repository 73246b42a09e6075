#include "platform/access_rights.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace dorvan::platform {

namespace {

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
int copyOwner(const struct stat& from, const std::string& to) {
    struct stat st;
    if (::lstat(to.c_str(), &st) != 0) return errno;
    if (st.st_uid == from.st_uid && st.st_gid == from.st_gid) return 0;
    return ::lchown(to.c_str(), from.st_uid, from.st_gid) == 0 ? 0 : errno;
}

// The access ACL. Where a file system keeps no ACLs, a list that says no more than the mode
// bits is no loss; an extended one is.
int copyAccessAcl(const std::string& from, const std::string& to) {
    AclHandle acl(acl_get_file(from.c_str(), ACL_TYPE_ACCESS));
    if (!acl.get()) return aclUnsupported(errno) ? 0 : errno;
    if (acl_set_file(to.c_str(), ACL_TYPE_ACCESS, acl.get()) == 0) return 0;
    const int rc = errno;
    if (aclUnsupported(rc) && acl_equiv_mode(acl.get(), nullptr) == 0) return 0;
    return rc;
}

// The default ACL of a directory: the origin's, or none when it has none.
int copyDefaultAcl(const std::string& from, const std::string& to) {
    AclHandle acl(acl_get_file(from.c_str(), ACL_TYPE_DEFAULT));
    if (!acl.get()) return aclUnsupported(errno) ? 0 : errno;
    if (acl_entries(acl.get()) <= 0) {
        if (acl_delete_def_file(to.c_str()) == 0 || aclUnsupported(errno)) return 0;
        return errno;
    }
    return acl_set_file(to.c_str(), ACL_TYPE_DEFAULT, acl.get()) == 0 ? 0 : errno;
}

}  // namespace

int32_t copyAccessRights(const std::string& from, const std::string& to) {
    struct stat src;
    if (::stat(from.c_str(), &src) != 0) return errno;
    struct stat dst;
    if (::stat(to.c_str(), &dst) != 0) return errno;
    if (int rc = copyOwner(src, to)) return rc;
    if (int rc = copyAccessAcl(from, to)) return rc;
    // After the owner change and the ACL, which may clear the set-id bits.
    if (::chmod(to.c_str(), src.st_mode & 07777) != 0) return errno;
    if (S_ISDIR(src.st_mode) && S_ISDIR(dst.st_mode)) return copyDefaultAcl(from, to);
    return 0;
}

}  // namespace dorvan::platform
