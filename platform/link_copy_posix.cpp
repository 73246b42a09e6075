/*
 * Recreates a symbolic link under a temporary name in the destination's folder and returns a
 * PreparedCopy holding that folder, the temporary name and the final name; the rename is not done
 * here. Both parent folders are opened first, then the source is checked and read, the new link
 * made and its times set. The first error ends the sequence and travels in m_error. The link's
 * text is copied as it stands, so a relative target is not adjusted to the new folder.
 */
#include "platform/link_copy_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/beneath_posix.h"
#include "platform/native_handle_posix.h"
#include "platform/temp_names_posix.h"

namespace dorvan::platform {

namespace {

// The target of the link name in folder, read whole however long it has grown.
int readTarget(int folder, const std::string& name, size_t sizeHint, std::string& target) {
    // One byte more than expected, because readlinkat cuts a long target without saying so: only a
    // result shorter than the buffer is surely whole. A hint of 5 gives 6 bytes; a target grown to
    // 9 fills them, the buffer doubles to 12, and the next read returns 9.
    std::vector<char> buffer(sizeHint + 1);
    for (;;) {
        const ssize_t n = ::readlinkat(folder, name.c_str(), buffer.data(), buffer.size());
        if (n < 0) return errno;
        if (static_cast<size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(n));
            return 0;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Makes a link to target under a free temporary name for name in folder, left in temp.
int makeTempLink(const std::string& target, int folder, const std::string& name,
                 std::string& temp) {
    const std::string pattern = tempTemplate(name);
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        temp = pattern;
        randomizeTail(temp, static_cast<uint64_t>(attempt));
        if (::symlinkat(target.c_str(), folder, temp.c_str()) == 0) return 0;
        // symlinkat never replaces an existing entry, so a taken name gives EEXIST and is worth
        // another try; other errors would only repeat.
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

}  // namespace

PreparedCopy prepareLinkCopy(const ConfinedDir& fromRoot, std::string_view from,
                             const ConfinedDir& toRoot, std::string_view to,
                             const CopyOptions& options) {
    PreparedCopy copy;
    copy.m_keep = options.keep;
    BeneathParent origin, target;
    copy.m_error = openParentBeneath(descriptorOf(fromRoot), from, origin);
    if (copy.m_error == 0) copy.m_error = openParentBeneath(descriptorOf(toRoot), to, target);
    if (copy.m_error != 0) return copy;
    struct stat st {};
    if (::fstatat(origin.fd, origin.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        copy.m_error = errno;
        return copy;
    }
    // The link may have been replaced since the caller looked; what is no link gives EINVAL.
    if (!S_ISLNK(st.st_mode)) {
        copy.m_error = EINVAL;
        return copy;
    }
    std::string text;
    if ((copy.m_error = readTarget(origin.fd, origin.name, static_cast<size_t>(st.st_size), text)))
        return copy;
    // The copy holds the target's folder as its own descriptor, as a file's copy does.
    copy.m_folder = handleOfDescriptor(
        target.owned.valid() ? target.owned.release() : ::fcntl(target.fd, F_DUPFD_CLOEXEC, 0));
    if (!copy.m_folder.valid()) {
        copy.m_error = errno;
        return copy;
    }
    copy.m_name = target.name;
    std::string temp;
    if ((copy.m_error = makeTempLink(text, descriptorOf(copy.m_folder), copy.m_name, temp))) {
        copy.discard();
        return copy;
    }
    // Recorded only once the link exists, and before the times are set, so that the copy knows the
    // name if that step fails.
    copy.m_temp = temp;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // Without AT_SYMLINK_NOFOLLOW the times would be set on the file the link leads to.
    if (::utimensat(descriptorOf(copy.m_folder), temp.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        copy.m_error = errno;
        copy.discard();
        return copy;
    }
    copy.m_bytes = static_cast<int64_t>(text.size());
    return copy;
}

}  // namespace dorvan::platform
