/*
 * Lists a directory through a descriptor and hands each entry to a callback, on the calling
 * thread. Both ways in, by path or by an already open descriptor, end in one loop, which takes the
 * kind from the listing where that is enough and otherwise stats the entry relative to the same
 * descriptor.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/beneath_posix.h"
#include "platform/directory.h"
#include "platform/stat_facts_posix.h"

namespace dorvan::platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool isDotOrDotDot(const char* n) {
    return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}

// Takes the kind from the listing where the file system gives it and no facts are needed;
// false when the entry must be stat'ed.
bool kindFromListing(unsigned char type, DirEntry& entry) {
    switch (type) {
        case DT_DIR:
            entry.kind = EntryKind::Directory;
            return true;
        case DT_LNK:
            return false;  // a link is listed with its own facts
        case DT_FIFO:
            entry.other = OtherKind::Fifo;
            break;
        case DT_SOCK:
            entry.other = OtherKind::Socket;
            break;
        case DT_CHR:
        case DT_BLK:
            entry.other = OtherKind::Device;
            break;
        default:
            return false;  // DT_REG needs its facts; DT_UNKNOWN its kind too
    }
    entry.kind = EntryKind::Other;
    return true;
}

}  // namespace

int forEachEntry(const std::string& directory, const std::function<void(const DirEntry&)>& visit) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    return forEachEntryOfDescriptor(fd, visit);
}

int forEachEntryOfDescriptor(int fd, const std::function<void(const DirEntry&)>& visit) {
    // From here the stream owns fd and closes it on every way out, an exception from visit
    // included. If fdopendir fails, fd is still ours to close, with errno saved before close can
    // change it.
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
        const int rc = errno;
        ::close(fd);
        return rc;
    }
    for (;;) {
        // readdir gives null both at the end and on an error; only errno tells them apart, so it
        // is cleared before each call, as visit may have left a value in it.
        errno = 0;
        const struct dirent* d = ::readdir(dir.get());
        if (d == nullptr) return errno;
        if (isDotOrDotDot(d->d_name)) continue;
        DirEntry entry{d->d_name, EntryKind::Other, FileFacts{}};
        if (!kindFromListing(d->d_type, entry)) {
            struct stat st {};
            // A link is described itself, not its target. An entry deleted since it was listed
            // fails here and is still visited, as Unreadable, without ending the listing.
            if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                factsFromStat(st, entry.name, entry.facts, entry.kind, entry.other);
            } else {
                entry.kind = EntryKind::Other;
                entry.other = OtherKind::Unreadable;
                entry.error = errno;
            }
        }
        visit(entry);
    }
}

}  // namespace dorvan::platform
