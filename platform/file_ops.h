#pragma once
// File operations that the copier, the cleaner and the list editing rely on.
// Every function gives 0 on success or an errno value.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/confined_dir.h"
#include "platform/kept_files.h"
#include "platform/native_handle.h"

namespace dorvan::platform {

bool fileExists(const std::string& path);       // a regular file (symbolic links followed)
bool directoryExists(const std::string& path);  // a directory (symbolic links followed)

// Creates one directory (not its parents).
int makeDirectory(const std::string& path);
// Creates the directory and every missing parent, parents first.
int makeDirectories(const std::string& path);

// What a copy does beside copying.
struct CopyOptions {
    // The copy is read back and compared with the source before it is put in place: one
    // that reads back different is a failed copy (EIO), and the target stays untouched.
    bool verify = false;
    // Where the file the copy replaces is kept (kept_files.h) just before the copy takes its
    // name; without a root it is replaced. When it cannot be kept the copy fails and the
    // file stays; when the copy cannot be put in place after all, the file is put back.
    KeepPlace keep;
    // The file copied is a symbolic link, and is copied as one: a new link with the same
    // target and the link's own last-write time, made under a temporary name and put in
    // place as a file is; never followed. A file that is no link any more is refused
    // (EINVAL). verify has nothing to read back: the target was copied as it was read.
    bool link = false;
    // Where given, the bytes written are added here between chunks of the data (not on
    // Windows yet), so that another thread can show a large file's copy as it goes.
    std::atomic<int64_t>* progress = nullptr;
    // Where given, shared by the copies into one target folder tree: set once a clone
    // (a copy sharing the source's data) is refused there as not possible between these
    // file systems, so that the copies after it go straight to copying the bytes instead
    // of asking again for every file (POSIX).
    std::atomic<bool>* noClone = nullptr;
};

// What a copy did beside copying.
struct CopyResult {
    int64_t bytes = 0;        // what the copy holds, when it is in place
    std::string keptAs;       // where the replaced file was kept; empty: none was replaced
    bool keepFailed = false;  // the copy failed because the replaced file could not be kept
    // The source's set-user-ID or set-group-ID bit was left off the copy, which does not
    // have the owner or group the bit was set for.
    bool setIdCleared = false;
};

// Copies the file from, below fromRoot, into a temporary file in the folder of to, below
// toRoot, keeps the mode, the last-write time and the user.* extended attributes that from
// had when it was opened (the holes of a sparse file stay holes), and puts the copy in place
// under to's name only when it is complete. A failed copy removes its
// temporary file and leaves to untouched. Both paths are resolved beneath their roots (see
// confined_dir.h): a symbolic link at any level of either, from itself included, gives
// ELOOP; a symbolic link standing at to is replaced by the copy, its target untouched. The
// source is opened without blocking, so a FIFO or device there is refused (EINVAL).
// Uses FICLONE, then copy_file_range, then a read/write loop, whichever the file systems
// allow.
int copyFileReplacing(const ConfinedDir& fromRoot, std::string_view from, const ConfinedDir& toRoot,
                      std::string_view to, int64_t& bytesCopied);
// The same, verifying the copy or keeping the file it replaces as options ask.
int copyFileReplacing(const ConfinedDir& fromRoot, std::string_view from, const ConfinedDir& toRoot,
                      std::string_view to, const CopyOptions& options, CopyResult& result);
// The same between two full paths: each one's folder is resolved as the system resolves
// any path, the files themselves as above.
int copyFileReplacing(const std::string& from, const std::string& to);
// The same, giving through bytesCopied the number of bytes the copy holds (0 on failure).
int copyFileReplacing(const std::string& from, const std::string& to, int64_t& bytesCopied);

// A copy made but not yet in place: the data, mode and last-write time are in a file
// without a name (or with a temporary one) in the target's folder, and the target is as it
// was. commit() puts it in place; a copy destroyed or discarded before leaves no trace.
// The copy holds the target's folder by its handle: whatever happens to the folder's
// path meanwhile, the copy lands in the folder it was made in.
class PreparedCopy {
  public:
    PreparedCopy() = default;
    PreparedCopy(PreparedCopy&& other) noexcept;
    PreparedCopy& operator=(PreparedCopy&& other) noexcept;
    PreparedCopy(const PreparedCopy&) = delete;
    PreparedCopy& operator=(const PreparedCopy&) = delete;
    ~PreparedCopy();

    // 0, or the errno of making the copy (then there is nothing to commit).
    int error() const { return m_error; }
    // The bytes the copy holds.
    int64_t bytes() const { return m_bytes; }
    // Gives the copy the target's name, replacing the file there (or keeping it, as the
    // options asked); 0 or an errno, and then the target is untouched. Afterwards there is
    // nothing left to commit; the descriptors still held go with discard() or the object.
    int commit();
    // After commit: where the replaced file was kept (empty: none), and whether the commit
    // failed because it could not be kept.
    const std::string& keptAs() const { return m_keptAs; }
    bool keepFailed() const { return m_keepFailed; }
    // As CopyResult::setIdCleared.
    bool setIdCleared() const { return m_setIdCleared; }
    void discard();

  private:
    void dropCopy();  // the copy itself: its unnamed file or its temporary name

    friend PreparedCopy prepareCopy(const ConfinedDir& fromRoot, std::string_view from,
                                    const ConfinedDir& toRoot, std::string_view to,
                                    const CopyOptions& options);
    friend PreparedCopy prepareCopy(const std::string& from, const std::string& to);
    friend PreparedCopy prepareLinkCopy(const ConfinedDir& fromRoot, std::string_view from,
                                        const ConfinedDir& toRoot, std::string_view to,
                                        const CopyOptions& options);
    // A file time as the system keeps it: seconds since 1970 and the nanoseconds past them.
    struct Time {
        int64_t seconds = 0;
        int64_t nanoseconds = 0;
    };
    struct SourceFacts {  // as the source was when it was opened
        unsigned mode = 0;
        unsigned owner = 0, group = 0;
        int64_t size = 0;
        Time accessed, modified;
    };
    // The copy is read back and compared with the source before it counts as made.
    int verifyNamed();
    // Gives the copy the target's name; 0 or an errno.
    int place();
    int m_error = 0;
    bool m_verify = false;
    KeepPlace m_keep;
    std::string m_keptAs;
    bool m_keepFailed = false;
    NativeHandle m_source;  // kept for the named way, should the unnamed file not link
    SourceFacts m_facts;
    NativeHandle m_unnamed;
    NativeHandle m_folder;  // the target's folder
    std::string m_name;     // the target's name in it
    std::string m_temp;     // the named way: the complete temporary file's name in the folder
    int64_t m_bytes = 0;
    bool m_setIdCleared = false;
};

// The first half of copyFileReplacing: the copy, made (and read back, when the options
// ask) but not put in place. Safe to call from several threads at once for different
// targets.
PreparedCopy prepareCopy(const ConfinedDir& fromRoot, std::string_view from,
                         const ConfinedDir& toRoot, std::string_view to,
                         const CopyOptions& options = {});
// The same between two full paths, as copyFileReplacing(from, to).
PreparedCopy prepareCopy(const std::string& from, const std::string& to);

// Deletes a regular file (a symbolic link itself, never its target); refuses with EACCES
// when its owner-write bit is clear. Below a root, ConfinedDir has the same.
int deleteFileRefusingReadOnly(const std::string& path);

// Applies the read-only bit of attr to the owner-write bit; other bits have no POSIX form.
// A symbolic link at path is left alone (ELOOP). Below a root, ConfinedDir has the same.
int setAttributes(const std::string& path, uint32_t attr);

}  // namespace dorvan::platform
