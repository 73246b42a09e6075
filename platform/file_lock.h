#pragma once
// An exclusive lock on a file that other processes see: two Dorvane runs on one set file
// take it in turn, never together. The lock goes with the process, so a killed run never
// leaves a set locked.

#include <string>

#include "platform/native_handle.h"

namespace dorvan::platform {

class FileLock {
  public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { release(); }

    // Takes the lock of the existing file at path without waiting. Gives 0 (held() is then
    // true), EWOULDBLOCK when another process or another FileLock holds it, or the errno of
    // a file that cannot be opened or locked (ENOENT, ENOLCK...). A file replaced by another
    // one of the same path while it was being locked is locked again under its new form.
    int tryLock(const std::string& path);
    bool held() const { return m_handle.valid(); }
    // Whether the lock held is on the file that path names now (false once a save put a
    // new file in its place).
    bool isFileOf(const std::string& path) const;
    void release();

  private:
    NativeHandle m_handle;
};

}  // namespace dorvan::platform
