#include "engine/copy_ahead.h"

#include <system_error>
#include <utility>

namespace dorvan {

struct CopyAhead::Job {
    std::string from;
    std::string to;
    bool started = false;
    bool done = false;
    platform::PreparedCopy copy;
};

CopyAhead::CopyAhead(unsigned workers) {
    // Where the system gives fewer threads, the work goes on with those it gave (with none,
    // on the caller's thread).
    try {
        for (unsigned i = 0; i < workers; ++i) m_workers.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
    }
}

CopyAhead::~CopyAhead() {
    discardAll();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_work.notify_all();
    for (std::thread& t : m_workers) t.join();
}

void CopyAhead::submit(std::string from, std::string to) {
    auto job = std::make_shared<Job>();
    job->from = std::move(from);
    job->to = std::move(to);
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_work.notify_one();
}

void CopyAhead::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::shared_ptr<Job> job;
        m_work.wait(lock, [this, &job] {
            if (m_stopping) return true;
            for (const auto& j : m_jobs) {
                if (!j->started) {
                    job = j;
                    return true;
                }
            }
            return false;
        });
        if (m_stopping) return;
        job->started = true;
        ++m_running;
        lock.unlock();
        platform::PreparedCopy copy = platform::prepareCopy(job->from, job->to);
        lock.lock();
        job->copy = std::move(copy);
        job->done = true;
        --m_running;
        // A job dropped meanwhile takes its copy with it here, while the lock is held, so
        // that discardAll() sees no copy left once m_running is 0.
        job.reset();
        // Only the caller waits for a job to be done; the other workers wait for new ones.
        if (m_callerWaits) m_done.notify_one();
    }
}

platform::PreparedCopy CopyAhead::takeOldest() {
    std::unique_lock lock(m_mutex);
    std::shared_ptr<Job> job = m_jobs.front();
    if (!job->started) {
        // Nobody has come to it yet: made here, rather than waiting.
        m_jobs.pop_front();
        lock.unlock();
        return platform::prepareCopy(job->from, job->to);
    }
    m_callerWaits = true;
    m_done.wait(lock, [&job] { return job->done; });
    m_callerWaits = false;
    m_jobs.pop_front();
    return std::move(job->copy);
}

void CopyAhead::discardAll() {
    std::deque<std::shared_ptr<Job>> dropped;
    {
        std::unique_lock lock(m_mutex);
        dropped.swap(m_jobs);
        m_callerWaits = true;
        m_done.wait(lock, [this] { return m_running == 0; });
        m_callerWaits = false;
    }
    // The prepared copies go here: their files vanish.
}

}  // namespace dorvan
