#pragma once
// Copies made on worker threads a little ahead of the loop that reports them, so that a
// run of many small files keeps the disk and several cores busy at once. A copy is only
// prepared there (made beside its target, not yet in place); the loop takes the copies in
// the order they were asked for and puts each in place itself. So what a run leaves
// behind is exactly what copying the files one after the other would leave, whatever the
// workers had made ahead.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_ops.h"

namespace dorvan {

class CopyAhead {
  public:
    explicit CopyAhead(unsigned workers);
    // Discards the copies not taken.
    ~CopyAhead();
    CopyAhead(const CopyAhead&) = delete;
    CopyAhead& operator=(const CopyAhead&) = delete;

    // Asks for a copy of from to to.
    void submit(std::string from, std::string to);
    // How many copies were asked for and not taken yet.
    size_t waiting() const { return m_jobs.size(); }
    // The oldest copy asked for, once it is prepared. Only while waiting() > 0.
    platform::PreparedCopy takeOldest();
    // Drops every copy not taken, and returns once none of them holds a file any more.
    void discardAll();

  private:
    struct Job;
    void work();

    std::mutex m_mutex;
    std::condition_variable m_work;  // a job was asked for, or the workers are to stop
    std::condition_variable m_done;  // a job the caller waits for is prepared
    bool m_callerWaits = false;
    std::deque<std::shared_ptr<Job>> m_jobs;  // in the order asked for
    size_t m_running = 0;                     // jobs a worker is preparing
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
};

}  // namespace dorvan
