/*
 * Ties a session to one temporary folder that holds its settings, log and set file, and turns the
 * problems recorded by the scripted port into test failures at the end. The log is checked through
 * its file, so log() flushes before reading.
 */
#include "testkit/test_session.h"

#include <gtest/gtest.h>

#include <fstream>

namespace dorvan::testkit {

TestSession::TestSession() {
    session.ProgramDir = dir.path();
    session.settingsFile = std::make_unique<SettingsFile>(dir / "dorvan.ini");
    session.log.LogFileName = dir / "dorvan.log";
    session.log.LogLevel = 10;
    session.SetFileName = dir / "noname1.dvk";
}

TestSession::~TestSession() {
    // ADD_FAILURE does not stop the test, so all the problems are listed and not just the first.
    for (const auto& f : port.failures()) ADD_FAILURE() << "window port: " << f;
    if (port.unusedReplies() != 0)
        ADD_FAILURE() << "window port: " << port.unusedReplies() << " replies left unused";
}

std::vector<std::string> TestSession::log() const {
    session.log.Flush();
    return readLogMessages(session.log.LogFileName);
}

std::vector<std::string> TestSession::logWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& line : log())
        if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
    return out;
}

void TestSession::clearLog() const {
    session.log.Flush();
    // Opening with trunc is the whole effect. The flush before it keeps older messages from
    // reaching the file after the cut.
    std::ofstream(session.log.LogFileName, std::ios::trunc);
}

int TestSession::addEntry(const std::string& source, const std::string& destination,
                          const std::string& adestination, bool single) {
    return session.BackupSet.add(source, source, destination, adestination, single);
}

}  // namespace dorvan::testkit
