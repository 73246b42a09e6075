#pragma once
// The run log's file, written by a thread of its own, which sleeps until a line comes. A
// line handed over while that thread has been idle for a while is written at once; lines
// that come while it is busy, or soon after its last write, are gathered for at most a
// tenth of a millisecond and written together. So the thread that logs never waits for the
// disk and wakes the writer at most once a burst, and a burst of lines costs a few writes
// instead of a write and a look at the path for every line. Each write holds whole lines
// only, so another program appending to the same file never sees a line torn.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/append_file.h"
#include "platform/worker_threads.h"

namespace dorvan {

class LogWriter {
  public:
    LogWriter();
    // Writes every line handed over, then stops the thread.
    ~LogWriter();
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    // Hands over one line, the pieces one after the other, for the file at path. Before
    // each write the path is looked at again: a file moved away or deleted is followed by a
    // fresh one at path. A line that cannot be written (no
    // such folder, a path that names no regular file, a full disk) is lost without a word.
    // Where no thread can run (it cannot be started, or this is a forked copy of the
    // program) the line is written here.
    void append(const std::string& path, std::span<const std::string_view> pieces);
    // The same for count whole lines one after the other, each ending with its line end.
    void appendLines(const std::string& path, std::string_view lines, uint64_t count);

    // Returns once every line handed over so far is written (or lost).
    void flush();

  private:
    bool threadRuns();
    void handOver(const std::string& path, std::span<const std::string_view> pieces,
                  uint64_t lines);
    void writeHere(const std::string& path, std::span<const std::string_view> pieces);
    void work(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable m_wake;     // the thread waits here for lines, and for a stop
    std::condition_variable m_written;  // flush, and a caller finding the buffer full
    std::string m_path;                 // where the waiting lines go
    std::string m_waiting;              // whole lines handed over, not yet taken
    uint64_t m_handed = 0;              // lines handed over
    uint64_t m_done = 0;                // lines written or lost
    bool m_idle = false;                // the thread waits for lines
    bool m_threadFailed = false;
    platform::WorkerThreads m_thread;
    platform::AppendFile m_file;  // the thread's
    platform::AppendFile m_here;  // writeHere's, with its line
    std::string m_line;
};

}  // namespace dorvan
