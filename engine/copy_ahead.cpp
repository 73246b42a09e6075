#include "engine/copy_ahead.h"

#include <atomic>
#include <chrono>
#include <thread>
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
    // Set with placed or failed, under the lock, for a caller that looks without it.
    std::atomic<bool> over{false};
    // The copy, and once placed what it still holds (the source's and the folder's
    // descriptors): those go with the job, on the caller's thread, not on the placing one.
    platform::PreparedCopy copy;

    bool ended() const { return placed || failed; }
    void end(bool ok) {
        placed = ok;
        failed = !ok;
        over.store(true, std::memory_order_release);
    }
};

namespace {

// How long takeOldest looks again for the copy it waits for before it sleeps: while copies
// flow one is placed every few microseconds, and looking costs less than being woken.
constexpr std::chrono::microseconds kLookBeforeSleep{50};

}  // namespace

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
    // Handed to the workers together, under one lock, by wakeWorkers() or takeOldest().
    m_submitted.push_back(std::move(job));
}

void CopyAhead::handOver(std::unique_lock<std::mutex>&) {
    for (auto& job : m_submitted) m_jobs.push_back(std::move(job));
    m_submitted.clear();
}

void CopyAhead::wakeWorkers() {
    if (m_submitted.empty()) return;
    {
        std::unique_lock lock(m_mutex);
        handOver(lock);
    }
    m_work.notify_all();
}

void CopyAhead::prepare(const std::shared_ptr<Job>& job, std::unique_lock<std::mutex>& lock) {
    // Jobs are started in the order asked for: the started ones come first.
    job->started = true;
    ++m_started;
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
    if (!rooted || copy.error() != 0) job->end(false);
    job->bytes = copy.bytes();
    job->copy = std::move(copy);
    job->prepared = true;
    --m_busy;
    const bool wake = wakesCaller(job.get());
    placeInOrder(lock, wake);
}

bool CopyAhead::placeable() const {
    if (m_blocked || m_placed >= m_jobs.size()) return false;
    const Job& next = *m_jobs[m_placed];
    return next.prepared && !next.failed;
}

void CopyAhead::placeInOrder(std::unique_lock<std::mutex>& lock, bool wake) {
    // One thread at a time, from the oldest copy not placed yet, while the copies are ready.
    // Each copy placed takes one lock: its outcome is told, and the next one taken, at once.
    if (m_placing || !placeable()) {
        if (wake) m_done.notify_one();
        return;
    }
    m_placing = true;
    ++m_busy;
    while (placeable()) {
        const std::shared_ptr<Job> job = m_jobs[m_placed];
        platform::PreparedCopy copy = std::move(job->copy);
        lock.unlock();
        // The caller is woken outside the lock, so that it does not wake only to wait for it.
        if (wake) m_done.notify_one();
        const int rc = copy.commit();
        lock.lock();
        job->end(rc == 0);
        job->keptAs = copy.keptAs();
        job->setIdCleared = copy.setIdCleared();
        job->copy = std::move(copy);
        // Copies are placed strictly in order: those in place come first. One dropped
        // meanwhile (discardAll) is no longer in the list.
        if (job->placed && m_placed < m_jobs.size() && m_jobs[m_placed] == job) ++m_placed;
        wake = wakesCaller(job.get());
    }
    m_placing = false;
    --m_busy;
    if (wake || wakesCaller(nullptr)) m_done.notify_one();
}

void CopyAhead::work(std::stop_token stop) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock,
                    [this, &stop] { return stop.stop_requested() || m_started < m_jobs.size(); });
        if (stop.stop_requested()) return;
        std::shared_ptr<Job> job = m_jobs[m_started];
        prepare(job, lock);
        // A job dropped meanwhile takes its copy with it here, while the lock is held, so
        // that discardAll() sees no copy left once nothing is busy.
        job.reset();
    }
}

// The caller waits for one job (takeOldest) or for no job to be busy (discardAll); it is
// woken only when that may have come, not at every step of every worker.
bool CopyAhead::wakesCaller(const Job* changed) const {
    return (changed && m_awaited == changed && changed->ended()) || (m_draining && m_busy == 0);
}

CopyAhead::Outcome CopyAhead::takeOldest() {
    std::unique_lock lock(m_mutex);
    handOver(lock);
    std::shared_ptr<Job> job = m_jobs.front();
    // Nobody has come to it yet: made here, rather than waiting.
    if (!job->started) prepare(job, lock);
    if (!job->ended()) {
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kLookBeforeSleep;
        while (!job->over.load(std::memory_order_acquire) &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        lock.lock();
    }
    m_awaited = job.get();
    const auto ended = [&job] { return job->ended(); };
    if (!m_whileWaiting) m_done.wait(lock, ended);
    while (!ended()) {
        if (m_done.wait_for(lock, m_waitInterval, ended)) break;
        lock.unlock();
        m_whileWaiting();
        lock.lock();
    }
    m_awaited = nullptr;
    m_jobs.pop_front();
    --m_started;
    if (job->placed) --m_placed;
    if (job->failed) m_blocked = true;
    Outcome outcome{job->placed, job->bytes, job->keptAs, job->setIdCleared};
    // What the copy still holds is let go of here, outside the lock.
    lock.unlock();
    job.reset();
    return outcome;
}

int CopyAhead::stopPlacing() {
    std::unique_lock lock(m_mutex);
    m_blocked = true;
    m_draining = true;
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_draining = false;
    return static_cast<int>(m_placed);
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
    m_submitted.clear();
    {
        std::unique_lock lock(m_mutex);
        dropped.swap(m_jobs);
        m_started = 0;
        m_placed = 0;
        m_draining = true;
        m_done.wait(lock, [this] { return m_busy == 0; });
        m_draining = false;
        m_blocked = false;
    }
    // The copies made go here: their files vanish.
}

}  // namespace dorvan
