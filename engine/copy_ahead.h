#pragma once
// Copies made on worker threads a little ahead of the loop that reports them, so that a
// run of many small files keeps the disk and several cores busy at once. Each copy is made
// beside its target and put in place strictly in the order the copies were asked for, and
// only while every copy before it was put in place: after a failed copy no later one is,
// until the caller has dealt with the failure and dropped the rest. So what a run leaves
// behind is exactly what copying the files one after the other would leave.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "platform/worker_threads.h"

namespace dorvan {

class CopyAhead {
  public:
    explicit CopyAhead(unsigned workers);
    // Drops the copies not taken.
    ~CopyAhead();
    CopyAhead(const CopyAhead&) = delete;
    CopyAhead& operator=(const CopyAhead&) = delete;

    // Asks for a copy of from, below fromRoot, to to, below toRoot, with the options (see
    // platform::prepareCopy). The roots, those of the options too, must outlive the copy; one
    // that is missing makes the copy fail.
    void submit(const platform::ConfinedDir* fromRoot, std::string from,
                const platform::ConfinedDir* toRoot, std::string to,
                platform::CopyOptions options = {});
    // Sets the workers on the copies submitted so far: they reach the workers here (or at
    // the next takeOldest()), all under one lock. Submitting several and then waking the
    // workers once spares a wake-up per copy.
    void wakeWorkers();

    struct Outcome {
        bool placed = false;        // the copy is in place under the target's name
        int64_t bytes = 0;          // what it holds, when placed
        std::string keptAs;         // where the file it replaced was kept (empty: none)
        bool setIdCleared = false;  // as platform::CopyResult::setIdCleared
    };
    // The oldest copy asked for, once it is in place or has failed. Only while copies are
    // waiting. After a failure nothing more is put in place until discardAll().
    Outcome takeOldest();
    // Runs on the caller's thread every interval while takeOldest() waits, so that the
    // caller can show a large file's copy as it goes (see bytesNotTaken()).
    void whileWaiting(std::function<void()> call, std::chrono::milliseconds interval);
    // The bytes the copies not taken yet have written so far. Each copy adds to its own
    // count between chunks, without a lock; this takes the lock to read them.
    int64_t bytesNotTaken();
    // Drops every copy not taken (none of them is in place), and returns once none of them
    // holds a file any more.
    void discardAll();
    // For a run that stops: no copy is put in place from now on, and once no copy is being
    // made or placed, gives how many of the oldest copies not taken are in place already.
    // Those are taken with takeOldest() as usual; the others go with discardAll().
    int stopPlacing();

  private:
    struct Job;
    void work(std::stop_token stop);
    // The jobs submitted since the last hand-over join m_jobs; called with the lock held.
    void handOver(std::unique_lock<std::mutex>& lock);
    // Makes the job's copy; called with the lock held, returns with it held.
    void prepare(const std::shared_ptr<Job>& job, std::unique_lock<std::mutex>& lock);
    // Whether the oldest copy not placed yet is made and may be put in place now.
    bool placeable() const;
    // Puts in place, in order, the prepared copies whose turn has come; wake: the caller
    // is to be woken (wakesCaller), which is done outside the lock where it can be.
    void placeInOrder(std::unique_lock<std::mutex>& lock, bool wake);
    bool wakesCaller(const Job* changed) const;

    std::mutex m_mutex;
    std::condition_variable m_work;  // a job was asked for, or the workers are to stop
    std::condition_variable m_done;  // the job awaited was placed or failed, or none is busy
    // Submitted and not handed over yet: the caller's own, without the lock.
    std::vector<std::shared_ptr<Job>> m_submitted;
    std::deque<std::shared_ptr<Job>> m_jobs;  // in the order asked for
    // Jobs are started, and copies placed, in that order: the first m_started jobs are
    // started and the first m_placed are in place, so the next of either is found at once.
    size_t m_started = 0;
    size_t m_placed = 0;
    size_t m_busy = 0;               // jobs being prepared or placed
    bool m_placing = false;          // a thread is putting a copy in place
    bool m_blocked = false;          // a failed copy was taken: nothing is placed until discardAll
    const Job* m_awaited = nullptr;  // the job takeOldest waits for
    bool m_draining = false;         // discardAll waits for no job to be busy
    std::function<void()> m_whileWaiting;
    std::chrono::milliseconds m_waitInterval{0};
    platform::WorkerThreads m_workers;
};

}  // namespace dorvan
