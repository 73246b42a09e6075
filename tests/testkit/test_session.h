#pragma once
// A fresh session for a test: the scripted port, a temporary folder holding the settings
// file and the run log (LogLevel 10), and a check at the end that the port met no
// unexpected question and that every reply was used.

#include <memory>
#include <string>
#include <vector>

#include "engine/entry_run.h"
#include "ports/scripted_port.h"
#include "setfile/session.h"
#include "testkit/temp_tree.h"

namespace dorvan::testkit {

class TestSession {
  public:
    TestSession();
    ~TestSession();  // adds a test failure for port problems

    ScriptedPort port;
    TempDir dir;
    Session session{port};
    // Run records for a test that drives the engine itself, as a command's scope would
    // hold them; they go before the session.
    SetRun runs{session.BackupSet};

    // The log's messages so far, less their time stamps.
    std::vector<std::string> log() const;
    // Only the messages of the given prefix.
    std::vector<std::string> logWith(const std::string& prefix) const;
    void clearLog() const;
    // Adds an entry and gives its position.
    int addEntry(const std::string& source, const std::string& destination,
                 const std::string& adestination = "", bool single = false);
};

}  // namespace dorvan::testkit
