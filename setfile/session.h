#pragma once
// The session: the run state of the engine together with the document (the set's file and
// whether it changed) and the windows it runs under (the window port and the main view),
// created by main() and passed by reference to the File commands, the commands and the window
// logic. A test builds a fresh one.

#include <concepts>
#include <iosfwd>

#include "engine/run_state.h"
#include "ports/main_view.h"
#include "ports/window_port.h"
#include "setfile/set_file_locks.h"

namespace dorvan {

inline constexpr const char* kAppTitle = "Dorvane (DORVAN)";

class Session : public RunState {
  public:
    Session(WindowPort& windowPort, MainView& mainView)
        : RunState(windowPort), port(windowPort), view(mainView) {}
    // For a form that is both, as every form of the ports is.
    template <class Port>
    requires std::derived_from<Port, WindowPort> && std::derived_from<Port, MainView>
    explicit Session(Port& both)
        : Session(static_cast<WindowPort&>(both), static_cast<MainView&>(both)) {}

    WindowPort& port;
    MainView& view;

    // The document: the set file the set was read from or is saved to, whether it has no name
    // of the user's yet, and whether the set changed since it was read or saved.
    std::string SetFileName;
    bool Untitled = true;
    bool Modified = false;
    // The latest set file read passed over lines it could not read.
    bool SetFileIncomplete = false;
    // The program runs in batch mode, for the whole process: a command passes it down in its
    // RunOptions (engine/run_options.h).
    bool BatchMode = false;
    // The list of the main window that leads the selection (MainList), as the view last
    // told it.
    int ActiveList = 0;

    // Where the plans go instead of the differences window: a dry run of batch mode prints
    // them here (standard output). None: they are shown.
    std::ostream* planOutput = nullptr;
    // The set files whose lock this session holds (taken through RunLock).
    SetFileLocks setFileLocks;

    // A command runs: no other may start. The view shows it in the status bar.
    bool busy() const { return m_busy; }
    void setBusy(bool busy) {
        m_busy = busy;
        view.showBusy(busy);
    }

  private:
    bool m_busy = false;
};

}  // namespace dorvan
