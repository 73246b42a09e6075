#pragma once
// A folder held by its handle, below which every path is resolved from that handle,
// never leaving the folder and never following a symbolic link at any level: the handle of
// a source or destination root, and of the folders below one. Once a root is open, what
// its path or the paths below it are renamed or replaced with afterwards (a folder swapped
// for a link to somewhere else) can no longer lead an operation outside it.
//
// A relative path here is native ("sub/file.txt"): levels separated by one "/", none of
// them empty, "." or ".."; any other form gives EINVAL. Where a symbolic link stands at any
// level, the last one included, the operation is refused with ELOOP; linkIn() then names
// the link. Every function gives 0 or an errno.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/directory.h"
#include "platform/file_facts.h"
#include "platform/native_handle.h"

namespace dorvan::platform {

enum class BeneathResolution {
    Kernel,  // the system resolves the whole path beneath the folder in one call
    Walk,    // level by level, each opened from the one before without following a link
};
// Chooses how paths below a folder are resolved from now on. Kernel is the default and
// turns into Walk by itself where the system has no such call; tests choose Walk to run
// what such systems run. Both give the same results.
void setBeneathResolution(BeneathResolution how);
BeneathResolution beneathResolution();

class ConfinedDir {
  public:
    ConfinedDir() = default;
    ConfinedDir(ConfinedDir&& other) noexcept;
    ConfinedDir& operator=(ConfinedDir&& other) noexcept;
    ConfinedDir(const ConfinedDir&) = delete;
    ConfinedDir& operator=(const ConfinedDir&) = delete;
    ~ConfinedDir();

    // Opens the folder at path as a root. The path itself is resolved as the system
    // resolves any path, symbolic links included: a root may be one. ENOTDIR when path is
    // no folder.
    static int openRoot(const std::string& path, ConfinedDir& out);

    bool isOpen() const { return m_handle.valid(); }
    // The system's handle of the folder, for the platform's own files; valid while this
    // object lives, and closed by it.
    NativeHandle nativeHandle() const { return m_handle; }

    // The folder below as a handle of its own ("" gives a second handle of this one).
    int openFolder(std::string_view relative, ConfinedDir& out) const;
    // Makes the folder and every missing level above it, each one inside the one before:
    // 0 once it is there, whether made now, before, or by another process meanwhile.
    int makeFolders(std::string_view relative) const;
    // The facts of one entry as statEntry() gives them ("" is this folder).
    int statEntry(std::string_view relative, FileFacts& facts, EntryKind& kind,
                  OtherKind& other) const;
    // As forEachEntry() for the folder below ("" is this folder).
    int forEachEntry(std::string_view relative,
                     const std::function<void(const DirEntry&)>& visit) const;
    // Deletes the file. A symbolic link there is deleted itself, its target untouched; a
    // regular file whose owner-write bit is clear is refused with EACCES, a folder with
    // EISDIR.
    int deleteFileRefusingReadOnly(std::string_view relative) const;
    // As setAttributes(), on the regular file or folder there, by its descriptor.
    int setAttributes(std::string_view relative, uint32_t attr) const;
    // After an ELOOP: the levels of relative up to the first one that is a symbolic link
    // now ("sub/link" for "sub/link/f.txt"), or "" when none is.
    std::string linkIn(std::string_view relative) const;

  private:
    explicit ConfinedDir(NativeHandle handle) : m_handle(handle) {}
    NativeHandle m_handle;
};

}  // namespace dorvan::platform
