#pragma once
// The main window's one busy gate. Every command, dialog and edit the window offers passes
// it with its reach: while a command runs (the session busy), nothing that starts work or
// changes the set or the settings gets through, so no click, key or drop that slipped past
// a disabled control can start a second command or change what the running one depends
// on. Looking (About, the log) always gets through.
//
// The gate also knows which command it let through, so that the user can be asked to stop
// it ("Stop the running Synchronize?"); a stop agreed to is what the running command's
// feedback port reports to the engine, which ends the run between files.

#include <functional>
#include <string>

#include "setfile/session.h"

namespace dorvan {

enum class Reach : bool {
    Looks,    // shows something and changes nothing
    Changes,  // starts work, or changes the set or the settings
};

class BusyGate {
  public:
    explicit BusyGate(Session& session) : m_session(session) {}

    // Whether a control of this reach may be used now.
    bool open(Reach reach) const { return reach == Reach::Looks || !m_session.busy(); }

    // Runs command when the gate is open to its reach, and gives whether it ran. A command
    // that changes is the running one until it returns, named by its caption.
    bool run(Reach reach, const std::string& name, const std::function<void(Session&)>& command);

    // The caption of the command running now; empty when none runs.
    const std::string& running() const { return m_running; }

    // While a command runs, asks "Stop the running <caption>?" (Yes, No); Yes asks the
    // command to stop. Gives whether a stop is asked for now (asked before, or just now).
    // Gives true at once when no command runs: there is nothing to wait for.
    bool askToStop();
    // The running command was asked to stop; cleared when the next command starts.
    bool stopRequested() const { return m_stopRequested; }

  private:
    Session& m_session;
    std::string m_running;
    bool m_stopRequested = false;
};

// The stop question for a command's caption.
std::string stopQuestion(const std::string& caption);

}  // namespace dorvan
