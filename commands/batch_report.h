#pragma once
// What a batch run tells on standard error besides its questions: every error (each line the
// log gets at level 1, whether or not the log takes it) as it happens, with -v also every
// line of level 2 (each copied or deleted file, the totals), and at the end of a run with
// errors one summary line that names their count and the log. With -q only the summary.

#include <string>

#include "commands/batch.h"
#include "ports/console_lines.h"
#include "support/run_log.h"

namespace dorvan {

class BatchReport {
  public:
    // Listens to log from now on, until destroyed.
    BatchReport(RunLog& log, ConsoleLines& lines, Verbosity verbosity);
    ~BatchReport();
    BatchReport(const BatchReport&) = delete;
    BatchReport& operator=(const BatchReport&) = delete;

    // The summary line, for a run that failed: "dorvan: 2 errors; see the log <path>".
    void finish(bool failed);

  private:
    void heard(std::string_view message, int level);

    RunLog& m_log;
    ConsoleLines& m_lines;
    Verbosity m_verbosity;
    int m_errors = 0;
};

}  // namespace dorvan
