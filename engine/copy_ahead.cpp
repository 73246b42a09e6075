#include "engine/copy_ahead.h"

#include <atomic>
#include <utility>

namespace dorvan {

struct CopyAhead::Job {
    const platform::ConfinedDir* fromRoot = nullptr;
    std::string from;
    const platform::ConfinedDir* toRoot = nullptr;
    std::string to;
    platform::CopyOptions options;
    std::string keptAs;
    bool setIdCleared = false;
    bool started = false;
    bool prepared = false;  // the copy is made (or making it failed)
    bool placed = false;
    bool failed = false;
    int64_t bytes = 0;
    std::atomic<int64_t> written{0};  // by the copy, between its chunks
    platform::PreparedCopy copy;
};

CopyAhead::CopyAhead(unsigned workers) {
    // With fewer threads, or none, takeOldest() makes the copies nobody came to.
    m_workers.start(
        workers, [this](std::stop_token stop) { work(stop); },
        [this] {
            std::lock_guard lock(m_mutex);
            m_work.notify_all();
        });
}

CopyAhead::~CopyAhead() {
    discardAll();
    m_workers.stop();
}

void CopyAhead::submit(const platform::ConfinedDir* fromRoot, std::string from,
                       const platform::ConfinedDir* toRoot, std::string to,
                       platform::CopyOptions options) {
    auto job = std::make_shared<Job>();
    job->fromRoot = fromRoot;
    job->from = std::move(from);
    job->toRoot = toRoot;
    job->to = std::move(to);
    job->options = std::move(options);
    job->options.progress = &job->written;
    std::lock_guard lock(m_mutex);
    m_jobs.push_back(std::move(job));
}

void CopyAhead::wakeWorkers() {
    m_work.notify_all();
}

void CopyAhead::prepare(const std::shared_ptr<Job>& job, std::unique_lock<std::mutex>& lock) {
    job->started = true;
    ++m_busy;
    lock.unlock();
    // Without a root there is nothing to copy here: the failure is met and reported when the
    // caller copies the item itself.
    platform::PreparedCopy copy;
    const bool rooted = job->fromRoot && job->toRoot;
    if (rooted)
        copy =
            platform::prepareCopy(*job->fromRoot, job->from, *job->toRoot, job->to, job->options);
    lock.lock();
    job->failed = !rooted || copy.error() != 0;
    job->bytes = copy.bytes();
    job->copy = std::move(copy);
    job->prepared = true;
    --m_busy;
    wakeCaller(job.get());
    placeInOrder(lock);
}

void CopyAhead::placeInOrder(std::unique_lock<std::mutex>& lock) {
    // One thread at a time, from the oldest copy not placed yet, while the copies are ready.
    while (!m_placing && !m_blocked) {
        std::shared_ptr<Job> job;
        for (const auto& j : m_jobs) {
            if (!j->placed) {
                job = j;
                break;
            }
        }
        if (!job || !job->prepared || job->failed) return;
        m_placing = true;
        ++m_busy;
        platform::PreparedCopy copy = std::move(job->copy);
        lock.unlock();
        const int rc = copy.commit();
        lock.lock();
        job->placed = rc == 0;
        job->failed = rc != 0;
        job->keptAs = copy.keptAs();
        job->setIdCleared = copy.setIdCleared();
        m_placing = false;
        wakeCaller(job.get());
        // What the copy still holds is let go of outside the lock, while the next copy may
        // be put in place.
        lock.unlock();
        copy.discard();
        lock.lock();
        --m_busy;
        wakeCaller(nullptr);
    }
}

void CopyAhead::work(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        std::shared_ptr<Job> job;
        m_work.wait(lock, [this, &job, &stop] {
            if (stop.stop_requested()) return true;
            for (const auto& j : m_jobs) {
                if (!j->started) {
                    job = j;
                    return true;
                }
            }
            return false;
        });
        if (stop.stop_requested()) return;
        prepare(job, lock);
        // A job dropped meanwhile takes its copy with it here, while the lock is held, so
        // that discardAll() sees no copy left once nothing is busy.
        job.reset();
    }
}

// The caller waits for one job (takeOldest) or for no job to be busy (discardAll); it is
// woken only when that may have come, not at every step of every worker.
void CopyAhead::wakeCaller(const Job* changed) {
    if ((changed && m_awaited == changed) || (m_draining && m_busy == 0)) m_done.notify_one();
}

CopyAhead::Outcome CopyAhead::takeOldest() {
    std::unique_lock lock(m_mutex);
    std::shared_ptr<Job> job = m_jobs.front();
    // Nobody has come to it yet: made here, rather than waiting.
    if (!job->started) prepare(job, lock);
    m_awaited = job.get();
    const auto ended = [&job] { return job->placed || job->failed; };
    if (!m_whileWaiting) m_done.wait(lock, ended);
    while (!ended()) {
        if (m_done.wait_for(lock, m_waitInterval, ended)) break;
        lock.unlock();
        m_whileWaiting();
        lock.lock();
    }
    m_awaited = nullptr;
    m_jobs.pop_front();
    if (job->failed) m_blocked = true;
    return Outcome{job->placed, job->bytes, job->keptAs, job->setIdCleared};
}

int CopyAhead::stopPlacing() {
    std::unique_lock lock(m_mutex);
    m_blocked = true;
    m_draining = true;
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_draining = false;
    // Copies are placed strictly in order: those in place come first.
    int placed = 0;
    for (const auto& job : m_jobs) {
        if (!job->placed) break;
        ++placed;
    }
    return placed;
}

void CopyAhead::whileWaiting(std::function<void()> call, std::chrono::milliseconds interval) {
    m_whileWaiting = std::move(call);
    m_waitInterval = interval;
}

int64_t CopyAhead::bytesNotTaken() {
    std::lock_guard lock(m_mutex);
    int64_t bytes = 0;
    for (const auto& job : m_jobs) bytes += job->written.load(std::memory_order_relaxed);
    return bytes;
}

void CopyAhead::discardAll() {
    std::deque<std::shared_ptr<Job>> dropped;
    {
        std::unique_lock lock(m_mutex);
        dropped.swap(m_jobs);
        m_draining = true;
        m_done.wait(lock, [this] { return m_busy == 0; });
        m_draining = false;
        m_blocked = false;
    }
    // The copies made go here: their files vanish.
}

}  // namespace dorvan
