/*
 * Ties a set file's lock to a scope: construction tries to take it, and destruction gives back
 * only what was taken.
 */
#include "setfile/run_lock.h"

#include <cerrno>

namespace dorvan {

RunLock::RunLock(Session& session, const std::string& path) : m_session(session), m_path(path) {
    if (path.empty()) return;
    const int err = session.setFileLocks.acquire(path);
    m_held = err == 0;
    // Any other error leaves the run neither holding the lock nor refused, so it goes on unlocked.
    if (err != EWOULDBLOCK) return;
    m_refused = true;
    const std::string message = path + " is in use by another Dorvane run";
    session.port.showMessage(message);
    session.ReportFailure(message);
}

RunLock::~RunLock() {
    if (m_held) m_session.setFileLocks.release(m_path);
}

std::string setFileOf(const Session& session) {
    // An untitled set has only a default name; the empty path makes RunLock skip locking.
    return session.Untitled ? std::string() : session.SetFileName;
}

}  // namespace dorvan
