#include "setfile/set_file_locks.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace dorvan {

SetFileLocks::Held* SetFileLocks::find(const std::string& path) {
    for (Held& held : m_held)
        if (held.path == path || held.lock.isFileOf(path)) return &held;
    return nullptr;
}

int SetFileLocks::acquire(const std::string& path) {
    if (Held* held = find(path)) {
        ++held->users;
        return 0;
    }
    platform::FileLock lock;
    if (const int err = lock.tryLock(path)) return err;
    m_held.push_back(Held{path, std::move(lock), 1});
    return 0;
}

void SetFileLocks::release(const std::string& path) {
    Held* held = find(path);
    if (!held || --held->users > 0) return;
    m_held.erase(m_held.begin() + (held - m_held.data()));
}

void SetFileLocks::renew(const std::string& path) {
    Held* held = find(path);
    if (!held || held->lock.isFileOf(path)) return;
    platform::FileLock fresh;
    // Only a run started in the instant since the rename could hold it; that run then
    // waits for nothing but this one's end, which is near, as a save ends a run's work.
    if (fresh.tryLock(path) == 0) held->lock = std::move(fresh);
}

}  // namespace dorvan
