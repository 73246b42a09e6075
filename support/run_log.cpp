#include "support/run_log.h"

#include <ctime>

#include "platform/append_file.h"
#include "platform/clock_text.h"
#include "support/log_writer.h"
#include "support/settings.h"
#include "support/window_port.h"

namespace dorvan {

namespace {

constexpr const char* kDefaultLogName = "dorvan.log";

// Opening for appending creates a missing log; an existing one is never emptied.
bool canOpen(const std::string& name) {
    platform::AppendFile file;
    return file.attach(name) == 0;
}

}  // namespace

RunLog::RunLog() : m_writer(std::make_unique<LogWriter>()) {}

RunLog::~RunLog() = default;

const std::string& RunLog::stampFor(std::time_t now) const {
    if (now != m_stampTime) {
        m_stamp = platform::logTimestamp(now);
        m_stampTime = now;
    }
    return m_stamp;
}

void RunLog::WriteLog(std::string_view message, int level) const {
    if (echo && level <= echoUpTo) echo(message, level);
    if (level > LogLevel || LogFileName.empty()) return;
    // A full disk or a vanished folder loses the line silently; the work goes on.
    const int64_t rotateAt = LogMaxSize > 0 ? int64_t{LogMaxSize} << 20 : 0;
    m_writer->append(LogFileName, rotateAt, {stampFor(std::time(nullptr)), " ", message, "\r\n"});
}

void RunLog::Flush() const {
    m_writer->flush();
}

void OpenLog(RunLog& log, SettingsFile& settings, const std::string& logDir, bool showErrors,
             WindowPort& port) {
    const std::string defaultName = logDir + kDefaultLogName;
    const std::string configured = settings.readString(kCommon, "log", "-");
    const bool defaulted = configured == "-";
    log.LogFileName = defaulted ? defaultName : configured;
    if (defaulted) settings.writeString(kCommon, "log", log.LogFileName);
    if (canOpen(log.LogFileName)) return;

    if (defaulted) {
        if (showErrors) port.showMessage("Error in " + log.LogFileName + ". Log disabled.");
        log.LogLevel = 0;
        return;
    }
    // A log named in the settings that cannot be opened gives way to the default one; the
    // user is told either way.
    log.LogFileName = defaultName;
    settings.writeString(kCommon, "log", log.LogFileName);
    if (canOpen(log.LogFileName)) {
        port.showMessage("New log name " + log.LogFileName);
    } else {
        port.showMessage("Error in " + log.LogFileName + ". Log disabled.");
        log.LogLevel = 0;
    }
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace dorvan
