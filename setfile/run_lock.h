#pragma once
// A run's hold on the lock of its set file (set_file_locks.h), for as long as it lives.

#include <string>

#include "setfile/session.h"

namespace dorvan {

class RunLock {
  public:
    // Takes the lock of the set file at path for the session; an empty path (a set not
    // saved yet) needs none. When another run holds it, the run is refused at once:
    // "<path> is in use by another Dorvane run" is shown and reported as a failure.
    RunLock(Session& session, const std::string& path);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    bool refused() const { return m_refused; }

  private:
    Session& m_session;
    std::string m_path;
    bool m_held = false;
    bool m_refused = false;
};

// The path of the set file a command of the session works for: none for a set not saved.
std::string setFileOf(const Session& session);

}  // namespace dorvan
