#include "platform/file_ops.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/beneath_posix.h"
#include "platform/content_compare_posix.h"
#include "platform/file_data_posix.h"
#include "platform/file_facts.h"
#include "platform/kept_files_posix.h"
#include "platform/link_copy_posix.h"
#include "platform/paths.h"
#include "platform/temp_names_posix.h"

namespace dorvan::platform {

namespace {

// Creates a temporary file (O_EXCL, mode 0600, never through a link) in the folder, named
// after the target; its descriptor, with its name in temp, or -1 with errno.
int createTemp(int folder, const std::string& target, std::string& temp) {
    const std::string pattern = tempTemplate(target);
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        temp = pattern;
        randomizeTail(temp, static_cast<uint64_t>(attempt));
        const int fd = ::openat(folder, temp.c_str(),
                                O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// The source's mode bits for the copy. A set-user-ID or set-group-ID bit stays only where the
// copy has the owner or the group it was set for: the copy belongs to whoever makes it, and
// another user's set-user-ID program would run with this one's rights (root's, for a backup
// run as root). Gives through cleared whether a bit was left off.
int modeForCopy(int out, const struct stat& st, mode_t& mode, bool& cleared) {
    mode = st.st_mode & 07777;
    if ((mode & (S_ISUID | S_ISGID)) == 0) return 0;
    struct stat copy;
    if (::fstat(out, &copy) != 0) return errno;
    const mode_t kept = mode;
    if (copy.st_uid != st.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
    if (copy.st_gid != st.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
    cleared = mode != kept;
    return 0;
}

// Gives the copy the mode, the times and the user.* attributes that the source had when it
// was opened.
int copyMetadata(int in, int out, const struct stat& st, bool& setIdCleared) {
    if (const int rc = copyUserAttributes(in, out)) return rc;
    mode_t mode = 0;
    if (const int rc = modeForCopy(out, st, mode, setIdCleared)) return rc;
    if (::fchmod(out, mode) != 0) return errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(out, times) != 0) return errno;
    return 0;
}

// What a copy's data tells as it goes (CopyOptions::progress) and remembers of its file
// systems (CopyOptions::noClone).
struct DataHooks {
    std::atomic<int64_t>* progress = nullptr;
    std::atomic<bool>* noClone = nullptr;
};

// Fills the open temporary file and closes it; gives 0 or the errno of the failed step.
int fillTemp(int in, int out, const struct stat& st, int64_t& copied, bool& setIdCleared,
             const DataHooks& hooks) {
    int rc = copyFileData(in, out, st, copied, hooks.progress, hooks.noClone);
    if (rc == 0) rc = copyMetadata(in, out, st, setIdCleared);
    // close() is where some file systems report a failed write-back.
    if (::close(out) != 0 && rc == 0) rc = errno;
    return rc;
}

// The named way: a complete temporary file in the target's folder, its name left in temp.
int prepareNamedTemp(int in, const struct stat& st, int folder, const std::string& target,
                     std::string& temp, int64_t& copied, bool& setIdCleared,
                     const DataHooks& hooks) {
    const int out = createTemp(folder, target, temp);
    if (out < 0) {
        temp.clear();
        return errno;
    }
    const int rc = fillTemp(in, out, st, copied, setIdCleared, hooks);
    if (rc != 0) {
        ::unlinkat(folder, temp.c_str(), 0);
        temp.clear();
    }
    return rc;
}

constexpr int kNoUnnamedFile = -1;  // not an errno: the named way is to be taken

// The read-back of a copy against its source: 0 when it holds the source's bytes, EIO when
// it does not, or the errno of a failed read.
int readBack(int source, int copy) {
    bool same = false;
    if (const int rc = compareOpenFiles(source, copy, true, same)) return rc;
    return same ? 0 : EIO;
}

// Cleared once a link by descriptor (AT_EMPTY_PATH) was refused where the one through /proc
// was not: the process lacks the privilege it takes, and asks through /proc from then on.
std::atomic<bool> g_linkByDescriptor{true};

// Gives the open unnamed file the name in the folder; 0 or an errno (EEXIST when taken).
// The link through /proc names the open file itself, which needs no privilege. Where the
// process may link the descriptor itself (recent kernels let whoever opened the file, older
// ones need CAP_DAC_READ_SEARCH) the walk through /proc is spared: the copies are placed one
// after the other, and this is the step each of them waits for.
int linkUnnamed(int fd, int folder, const std::string& name) {
    const bool byDescriptor = g_linkByDescriptor.load(std::memory_order_relaxed);
    if (byDescriptor && ::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
    // ENOENT is the refusal for want of the privilege; EINVAL and EPERM, from a system
    // that knows no such link, are asked through /proc too.
    if (byDescriptor && errno != ENOENT && errno != EINVAL && errno != EPERM) return errno;
    char proc[40];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0) return errno;
    if (byDescriptor) g_linkByDescriptor.store(false, std::memory_order_relaxed);
    return 0;
}

// Links the unnamed file under a free temporary name in the folder (the pattern of
// tempTemplate with random letters), which it leaves in temp; 0 or an errno.
int linkUnderTempName(int fd, int folder, const std::string& target, std::string& temp) {
    const std::string pattern = tempTemplate(target);
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        temp = pattern;
        randomizeTail(temp, static_cast<uint64_t>(attempt));
        const int rc = linkUnnamed(fd, folder, temp);
        if (rc != EEXIST) return rc;
    }
    return EEXIST;
}

// The quick way, where the file system has unnamed files (O_TMPFILE): the copy is made in
// a file without a name in the target's folder and linked under the target's name once it
// is complete, so a new target costs no rename and a failed copy leaves nothing behind.
// Gives the open unnamed file, or -1: with errno kNoUnnamedFile where the system has no
// unnamed files there (the named way then reports the real error), else the copy's error.
int prepareUnnamed(int in, const struct stat& st, int folder, int64_t& copied, bool& setIdCleared,
                   const DataHooks& hooks) {
    // Readable too, for the read-back of a verified copy.
    const int out = ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (out < 0) {
        errno = kNoUnnamedFile;
        return -1;
    }
    int rc = copyFileData(in, out, st, copied, hooks.progress, hooks.noClone);
    if (rc == 0) rc = copyMetadata(in, out, st, setIdCleared);
    if (rc != 0) {
        ::close(out);
        errno = rc;
        return -1;
    }
    return out;
}

// Links the complete unnamed file under the target's name and closes it. An existing
// target is replaced through a temporary name and a rename. Gives kNoUnnamedFile, with
// nothing left behind and the file still open, where it cannot be linked (no /proc, no
// hard links).
int linkInPlace(int& out, int folder, const std::string& name) {
    int rc = linkUnnamed(out, folder, name);
    if (rc == 0) {
        // close() is where some file systems report a failed write-back.
        const int closed = ::close(out);
        out = -1;
        if (closed == 0) return 0;
        rc = errno;
        ::unlinkat(folder, name.c_str(), 0);
        return rc;
    }
    std::string temp;
    if (rc != EEXIST || linkUnderTempName(out, folder, name, temp) != 0) return kNoUnnamedFile;
    rc = ::close(out) == 0 ? 0 : errno;
    out = -1;
    if (rc == 0 && ::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) rc = errno;
    if (rc != 0) ::unlinkat(folder, temp.c_str(), 0);
    return rc;
}

// The folder part of a relative path ("" for a single level) and its last level.
std::string_view folderOf(std::string_view relative) {
    return splitLastLevel(relative).head;
}
std::string_view lastLevelOf(std::string_view path) {
    return splitLastLevel(path).tail;
}

}  // namespace

bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int makeDirectory(const std::string& path) {
    return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int makeDirectories(const std::string& path) {
    if (path.empty()) return ENOENT;
    // The usual case, a folder that is there already, costs one stat instead of one a level.
    if (directoryExists(path)) return 0;
    size_t pos = 0;
    int last = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        const std::string prefix = path.substr(0, pos);
        if (prefix.empty() || prefix.back() == '/' || directoryExists(prefix)) continue;
        last = makeDirectory(prefix);
        // Another process may have made it meanwhile; only a missing directory is a failure.
        if (last == EEXIST && directoryExists(prefix)) last = 0;
        if (last != 0) return last;
    }
    return directoryExists(path) ? 0 : (last != 0 ? last : ENOTDIR);
}

PreparedCopy prepareCopy(const std::string& from, const std::string& to) {
    ConfinedDir fromFolder, toFolder;
    std::string_view fromName, toName;
    int rc = openFolderOfPath(from, fromFolder, fromName);
    if (rc == 0) rc = openFolderOfPath(to, toFolder, toName);
    if (rc == 0) return prepareCopy(fromFolder, fromName, toFolder, toName);
    PreparedCopy failed;
    failed.m_error = rc;
    return failed;
}

PreparedCopy prepareCopy(const ConfinedDir& fromRoot, std::string_view from,
                         const ConfinedDir& toRoot, std::string_view to,
                         const CopyOptions& options) {
    if (options.link) return prepareLinkCopy(fromRoot, from, toRoot, to, options);
    PreparedCopy copy;
    copy.m_verify = options.verify;
    copy.m_keep = options.keep;
    const bool verify = options.verify;
    if (!validRelative(from) || !validRelative(to)) {
        copy.m_error = EINVAL;
        return copy;
    }
    struct stat st;
    // A source that became a link, a FIFO or a device since the scan is refused instead of
    // read through or hanging the run.
    copy.m_source = handleOfDescriptor(openRegularBeneath(descriptorOf(fromRoot), from, st));
    if (!copy.m_source.valid()) {
        copy.m_error = errno;
        return copy;
    }
    copy.m_folder =
        handleOfDescriptor(openBeneath(descriptorOf(toRoot), folderOf(to), O_PATH | O_DIRECTORY));
    if (!copy.m_folder.valid()) {
        copy.m_error = errno;
        copy.discard();
        return copy;
    }
    copy.m_name.assign(lastLevelOf(to));
    copy.m_facts = PreparedCopy::SourceFacts{st.st_mode,
                                             st.st_uid,
                                             st.st_gid,
                                             st.st_size,
                                             {st.st_atim.tv_sec, st.st_atim.tv_nsec},
                                             {st.st_mtim.tv_sec, st.st_mtim.tv_nsec}};
    const DataHooks hooks{options.progress, options.noClone};
    copy.m_unnamed = handleOfDescriptor(prepareUnnamed(descriptorOf(copy.m_source), st,
                                                       descriptorOf(copy.m_folder), copy.m_bytes,
                                                       copy.m_setIdCleared, hooks));
    if (copy.m_unnamed.valid()) {
        if (verify)
            copy.m_error = readBack(descriptorOf(copy.m_source), descriptorOf(copy.m_unnamed));
        if (copy.m_error != 0) copy.discard();
        return copy;
    }
    if (errno != kNoUnnamedFile) {
        copy.m_error = errno;
    } else if (::lseek(descriptorOf(copy.m_source), 0, SEEK_SET) != 0) {
        copy.m_error = errno;
    } else {
        copy.m_bytes = 0;
        copy.m_error =
            prepareNamedTemp(descriptorOf(copy.m_source), st, descriptorOf(copy.m_folder),
                             copy.m_name, copy.m_temp, copy.m_bytes, copy.m_setIdCleared, hooks);
        if (copy.m_error == 0) copy.m_error = copy.verifyNamed();
    }
    if (copy.m_error != 0) copy.discard();
    return copy;
}

int PreparedCopy::verifyNamed() {
    if (!m_verify) return 0;
    const UniqueFd copy(
        ::openat(descriptorOf(m_folder), m_temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!copy.valid()) return errno;
    return readBack(descriptorOf(m_source), copy.get());
}

void PreparedCopy::dropCopy() {
    if (m_unnamed.valid())
        ::close(descriptorOf(m_unnamed));  // an unnamed file goes with its last descriptor
    m_unnamed = NativeHandle();
    if (!m_temp.empty()) ::unlinkat(descriptorOf(m_folder), m_temp.c_str(), 0);
    m_temp.clear();
}

void PreparedCopy::discard() {
    dropCopy();
    if (m_source.valid()) ::close(descriptorOf(m_source));
    m_source = NativeHandle();
    if (m_folder.valid()) ::close(descriptorOf(m_folder));
    m_folder = NativeHandle();
}

int PreparedCopy::commit() {
    m_keptAs.clear();
    m_keepFailed = false;
    if (m_keep.root && m_folder.valid()) {
        // Moved aside just before the copy takes its name; a target that is not there
        // leaves nothing to keep.
        const int rc = keepFileAt(descriptorOf(m_folder), m_name, m_keep, false, m_keptAs);
        if (rc != 0 && rc != ENOENT) {
            m_keepFailed = true;
            discard();
            return rc;
        }
    }
    const int rc = place();
    if (rc != 0 && !m_keptAs.empty() &&
        putBackAt(descriptorOf(m_folder), m_name, m_keep, m_keptAs) == 0)
        m_keptAs.clear();
    // The descriptors of the source and the folder go with the object, so that copies put
    // in place one after the other do not wait for them to close.
    dropCopy();
    return rc;
}

int PreparedCopy::place() {
    int rc = 0;
    if (m_unnamed.valid()) {
        int unnamed = descriptorOf(m_unnamed);
        rc = linkInPlace(unnamed, descriptorOf(m_folder), m_name);
        m_unnamed = handleOfDescriptor(unnamed);
        if (rc == kNoUnnamedFile) {
            ::close(descriptorOf(m_unnamed));
            m_unnamed = NativeHandle();
            // The source is read again into a named temporary file.
            struct stat st {};
            st.st_mode = m_facts.mode;
            st.st_size = m_facts.size;
            st.st_atim.tv_sec = static_cast<time_t>(m_facts.accessed.seconds);
            st.st_atim.tv_nsec = static_cast<long>(m_facts.accessed.nanoseconds);
            st.st_mtim.tv_sec = static_cast<time_t>(m_facts.modified.seconds);
            st.st_mtim.tv_nsec = static_cast<long>(m_facts.modified.nanoseconds);
            st.st_uid = m_facts.owner;
            st.st_gid = m_facts.group;
            m_bytes = 0;
            if (::lseek(descriptorOf(m_source), 0, SEEK_SET) != 0) {
                rc = errno;
            } else {
                rc = prepareNamedTemp(descriptorOf(m_source), st, descriptorOf(m_folder), m_name,
                                      m_temp, m_bytes, m_setIdCleared, DataHooks{});
                if (rc == 0) rc = verifyNamed();
            }
        }
    }
    if (rc == 0 && !m_temp.empty()) {
        if (::renameat(descriptorOf(m_folder), m_temp.c_str(), descriptorOf(m_folder),
                       m_name.c_str()) == 0) {
            m_temp.clear();
        } else {
            rc = errno;
        }
    }
    return rc;
}

int deleteFileRefusingReadOnly(const std::string& path) {
    ConfinedDir folder;
    std::string_view name;
    if (const int rc = openFolderOfPath(path, folder, name)) return rc;
    return folder.deleteFileRefusingReadOnly(name);
}

int setAttributes(const std::string& path, uint32_t attr) {
    ConfinedDir folder;
    std::string_view name;
    if (const int rc = openFolderOfPath(path, folder, name)) return rc;
    return folder.setAttributes(name, attr);
}

}  // namespace dorvan::platform
