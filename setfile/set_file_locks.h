#pragma once
// The locks a session holds on set files, so that two Dorvane runs never work on one set
// at once (the second would save a listing of files the first one deleted). A run of one
// session may hold a set's lock in several nested places (a batch run around its command,
// the command around a save): the lock is taken once and let go when the last one ends.

#include <string>
#include <vector>

#include "platform/file_lock.h"

namespace dorvan {

class SetFileLocks {
  public:
    // Takes the lock of the set file at path for one more user. Gives 0 when it is held
    // now, EWOULDBLOCK when another run holds it, or another errno when the file cannot be
    // locked (missing, or on a file system without locks): then the run goes on without.
    int acquire(const std::string& path);
    // One user less of the lock of path (taken by acquire with 0).
    void release(const std::string& path);
    // After this session saved the set file at path, renamed over the old one: the lock
    // goes over to the new file, so another run cannot take it while this one still works.
    void renew(const std::string& path);

  private:
    struct Held {
        std::string path;
        platform::FileLock lock;
        int users = 0;
    };
    Held* find(const std::string& path);

    std::vector<Held> m_held;
};

}  // namespace dorvan
