#include "support/run_log.h"

#include <array>
#include <ctime>
#include <span>

#include "platform/append_file.h"
#include "platform/clock_text.h"
#include "support/log_rotation.h"
#include "support/log_writer.h"
#include "support/settings.h"

namespace dorvan {

namespace {

constexpr const char* kDefaultLogName = "dorvan.log";

// What a line holds around its message.
constexpr std::string_view kAfterStamp = " ";
constexpr std::string_view kLineEnd = "\r\n";

// Gathered lines are handed over once they hold this much: the writer starts on them while
// the loop goes on.
constexpr size_t kHandOverAt = size_t{64} << 10;

// The time stamp of a line written now. Its text changes once a second: each thread makes
// it once for each second it writes in.
const std::string& stampOfNow() {
    thread_local std::time_t stampTime = -1;
    thread_local std::string stamp;
    const std::time_t now = std::time(nullptr);
    if (now != stampTime) {
        stamp = platform::logTimestamp(now);
        stampTime = now;
    }
    return stamp;
}

// Opening for appending creates a missing log; an existing one is never emptied.
bool canOpen(const std::string& name) {
    platform::AppendFile file;
    return file.attach(name) == 0;
}

}  // namespace

RunLog::RunLog() : m_writer(std::make_unique<LogWriter>()) {}

RunLog::~RunLog() = default;

void RunLog::WriteLog(std::string_view message, int level) const {
    WriteLog({message}, level);
}

void RunLog::WriteLog(std::initializer_list<std::string_view> message, int level) const {
    const bool echoed = echo && level <= echoUpTo;
    if (!echoed && (level > LogLevel || LogFileName.empty())) return;
    // The line's pieces in place: time stamp, blank, the message's pieces, CR LF; joined
    // only where a whole message is needed.
    constexpr size_t kInPlace = 16;
    std::string joined;
    if (message.size() > kInPlace || (echoed && message.size() > 1))
        for (std::string_view piece : message) joined.append(piece);
    const std::string_view whole = message.size() == 1 ? *message.begin() : joined;
    if (echoed) echo(whole, level);
    if (level > LogLevel || LogFileName.empty()) return;
    std::array<std::string_view, kInPlace + 3> parts;
    size_t count = 0;
    parts[count++] = stampOfNow();
    parts[count++] = kAfterStamp;
    if (message.size() <= kInPlace) {
        for (std::string_view piece : message) parts[count++] = piece;
    } else {
        parts[count++] = whole;
    }
    parts[count++] = kLineEnd;
    if (m_gatherings > 0) {
        gather(std::span(parts.data(), count), 1);
        return;
    }
    // A full disk or a vanished folder loses the line silently; the work goes on. The log
    // is never moved aside in the middle of a run (see OpenLog).
    m_writer->append(LogFileName, std::span(parts.data(), count));
}

void RunLog::WriteMade(std::string_view lines, uint64_t count, int level) const {
    if (level > LogLevel || LogFileName.empty() || count == 0) return;
    if (m_gatherings > 0) {
        const std::string_view pieces[] = {lines};
        gather(pieces, count);
        return;
    }
    m_writer->appendLines(LogFileName, lines, count);
}

void RunLog::gather(std::span<const std::string_view> pieces, uint64_t lines) const {
    if (LogFileName != m_gatheredFor) {
        handOverGathered();
        m_gatheredFor = LogFileName;
    }
    for (std::string_view piece : pieces) m_gathered.append(piece);
    m_gatheredLines += lines;
    if (m_gathered.size() >= kHandOverAt) handOverGathered();
}

void appendLogLine(std::string& out, std::initializer_list<std::string_view> message) {
    out.append(stampOfNow());
    out.append(kAfterStamp);
    for (std::string_view piece : message) out.append(piece);
    out.append(kLineEnd);
}

void RunLog::handOverGathered() const {
    if (m_gatheredLines == 0) return;
    m_writer->appendLines(m_gatheredFor, m_gathered, m_gatheredLines);
    m_gathered.clear();
    m_gatheredLines = 0;
}

RunLog::Gathering::Gathering(const RunLog& log) : m_log(log) {
    ++m_log.m_gatherings;
}

RunLog::Gathering::~Gathering() {
    if (--m_log.m_gatherings == 0) m_log.handOverGathered();
}

void RunLog::Flush() const {
    handOverGathered();
    m_writer->flush();
}

void RunLog::BetweenRuns() const {
    if (LogFileName.empty() || LogMaxSize <= 0) return;
    // The lines of the run before go where they belong first.
    Flush();
    rotateLogBetweenRuns(LogFileName, int64_t{LogMaxSize} << 20, LogKeep);
}

std::string OpenLog(RunLog& log, SettingsFile& settings, const std::string& logDir,
                    bool showErrors) {
    const std::string defaultName = logDir + kDefaultLogName;
    const std::string configured = settings.readString(kCommon, "log", "-");
    const bool defaulted = configured == "-";
    log.LogFileName = defaulted ? defaultName : configured;
    // Between runs: this run's lines all stay in the log it begins.
    log.BetweenRuns();
    // The default stays unwritten: a settings file gains the key only when the program had
    // to choose another log than the one the user wrote (below).
    if (canOpen(log.LogFileName)) return {};

    const auto disable = [&log] {
        log.LogLevel = 0;
        return "Error in " + log.LogFileName + ". Log disabled.";
    };
    if (defaulted) {
        const std::string message = disable();
        return showErrors ? message : std::string();
    }
    // A log named in the settings that cannot be opened gives way to the default one; the
    // user is told either way.
    log.LogFileName = defaultName;
    settings.writeString(kCommon, "log", log.LogFileName);
    if (canOpen(log.LogFileName)) return "New log name " + log.LogFileName;
    return disable();
}

std::string_view printable(std::string_view text, std::string& spare) {
    if (text.find_first_of("\r\n") == std::string_view::npos) return text;
    spare = printable(text);
    return spare;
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
