#include "platform/hard_link.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/beneath_posix.h"
#include "platform/kept_files_posix.h"
#include "platform/temp_names_posix.h"

namespace dorvan::platform {

int linkBeneath(const ConfinedDir& root, std::string_view from, std::string_view to,
                const KeepPlace& keep, std::string& keptAs) {
    keptAs.clear();
    BeneathParent origin, target;
    if (const int rc = openParentBeneath(descriptorOf(root), from, origin)) return rc;
    if (const int rc = openParentBeneath(descriptorOf(root), to, target)) return rc;
    struct stat st {};
    if (::fstatat(origin.fd, origin.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    const std::string pattern = tempTemplate(target.name);
    std::string temp;
    int rc = EEXIST;
    for (int attempt = 0; attempt < kTempAttempts && rc == EEXIST; ++attempt) {
        temp = pattern;
        randomizeTail(temp, static_cast<uint64_t>(attempt));
        rc = ::linkat(origin.fd, origin.name.c_str(), target.fd, temp.c_str(), 0) == 0 ? 0 : errno;
    }
    if (rc != 0) return rc;
    if (keep.root) {
        rc = keepFileAt(target.fd, target.name, keep, false, keptAs);
        if (rc == ENOENT) rc = 0;
    }
    if (rc == 0 && ::renameat(target.fd, temp.c_str(), target.fd, target.name.c_str()) != 0)
        rc = errno;
    if (rc != 0) {
        ::unlinkat(target.fd, temp.c_str(), 0);
        if (!keptAs.empty()) putBackAt(target.fd, target.name, keep, keptAs);
        keptAs.clear();
    }
    return rc;
}

}  // namespace dorvan::platform
