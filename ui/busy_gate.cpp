/*
 * Lets a command through only when its reach allows it, and remembers its name and any stop
 * request. The gate reads the session's busy state but does not set it.
 */
#include "ui/busy_gate.h"

namespace dorvan {

bool BusyGate::run(Reach reach, const std::string& name,
                   const std::function<void(Session&)>& command) {
    if (!open(reach)) return false;
    // A look may run during another command, so it must leave that command's name and stop request
    // alone.
    if (reach == Reach::Looks) {
        command(m_session);
        return true;
    }
    m_running = name;
    m_stopRequested = false;
    command(m_session);
    m_running.clear();
    return true;
}

bool BusyGate::askToStop() {
    if (!m_session.busy()) return true;
    if (m_stopRequested) return true;
    const std::string caption = m_running.empty() ? std::string("command") : m_running;
    if (m_session.port.confirm(stopQuestion(caption), Buttons::YesNo) == Answer::Yes)
        m_stopRequested = true;
    return m_stopRequested;
}

std::string stopQuestion(const std::string& caption) {
    return "Stop the running " + caption + "?";
}

}  // namespace dorvan
