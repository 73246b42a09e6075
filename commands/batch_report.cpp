#include "commands/batch_report.h"

namespace dorvan {

BatchReport::BatchReport(RunLog& log, ConsoleLines& lines, Verbosity verbosity)
    : m_log(log), m_lines(lines), m_verbosity(verbosity) {
    m_log.echo = [this](std::string_view message, int level) { heard(message, level); };
    m_log.echoUpTo = verbosity == Verbosity::Verbose ? 2 : 1;
}

BatchReport::~BatchReport() {
    m_log.echo = nullptr;
    m_log.echoUpTo = 0;
}

void BatchReport::heard(std::string_view message, int level) {
    if (level == 1) ++m_errors;
    if (m_verbosity != Verbosity::Quiet) m_lines.line(std::string(message));
}

void BatchReport::finish(bool failed) {
    if (!failed) return;
    // A run can fail without an error line of its own (a refused command says why in its
    // message); it still counts one.
    const int errors = m_errors > 0 ? m_errors : 1;
    std::string summary = std::to_string(errors) + (errors == 1 ? " error" : " errors");
    if (m_log.LogLevel > 0 && !m_log.LogFileName.empty()) {
        summary += "; see the log " + m_log.LogFileName;
    } else {
        summary += " (the run log is off)";
    }
    m_lines.line(summary);
}

}  // namespace dorvan
