#include "support/log_writer.h"

#include <chrono>

#include "platform/forked_child.h"

namespace dorvan {

namespace {

// Lines waiting for the thread take at most this much memory; past it the caller waits
// for the disk as it would writing itself.
constexpr size_t kMaxWaiting = size_t{4} << 20;

// Lines that come within kActive of the thread's last write are a burst: the thread lets
// them gather this long before it writes them, so that a write carries many of them, and
// waits this long after each write before it goes idle, so that the thread that logs wakes
// it once a burst, not once a write. A line that comes to a thread idle for longer is
// written at once.
constexpr auto kGather = std::chrono::microseconds(100);
constexpr auto kActive = std::chrono::milliseconds(50);

// Writes data at the end of the file at path. The log is moved aside between runs only
// (support/log_rotation.h), never here.
void writeTo(platform::AppendFile& file, const std::string& path, std::string_view data) {
    if (file.attach(path) != 0) return;
    file.append(data);
}

}  // namespace

LogWriter::LogWriter() = default;

LogWriter::~LogWriter() {
    // The thread writes what is waiting before it ends.
    m_thread.stop();
}

bool LogWriter::threadRuns() {
    if (platform::inForkedChild() || m_threadFailed) return false;
    if (!m_thread.empty()) return true;
    m_threadFailed = m_thread.start(
                         1, [this](std::stop_token stop) { work(stop); },
                         [this] {
                             std::lock_guard lock(m_mutex);
                             m_wake.notify_one();
                         }) == 0;
    return !m_threadFailed;
}

void LogWriter::append(const std::string& path, std::span<const std::string_view> pieces) {
    handOver(path, pieces, 1);
}

void LogWriter::appendLines(const std::string& path, std::string_view lines, uint64_t count) {
    const std::string_view pieces[] = {lines};
    handOver(path, pieces, count);
}

void LogWriter::handOver(const std::string& path, std::span<const std::string_view> pieces,
                         uint64_t lines) {
    if (!threadRuns()) {
        writeHere(path, pieces);
        return;
    }
    std::unique_lock lock(m_mutex);
    // Lines for another path go there first.
    if (path != m_path) {
        m_written.wait(lock, [this] { return m_done == m_handed; });
        m_path = path;
    }
    m_written.wait(lock, [this] { return m_waiting.size() < kMaxWaiting; });
    for (std::string_view piece : pieces) m_waiting.append(piece);
    m_handed += lines;
    if (!m_idle) return;
    m_idle = false;  // one wake-up is enough
    lock.unlock();
    m_wake.notify_one();
}

void LogWriter::flush() {
    if (platform::inForkedChild() || m_thread.empty()) return;
    std::unique_lock lock(m_mutex);
    m_written.wait(lock, [this] { return m_done == m_handed; });
}

void LogWriter::writeHere(const std::string& path, std::span<const std::string_view> pieces) {
    m_line.clear();
    for (std::string_view piece : pieces) m_line.append(piece);
    writeTo(m_here, path, m_line);
}

void LogWriter::work(std::stop_token stop) {
    const auto stopping = [&stop] { return stop.stop_requested(); };
    std::string writing;
    std::string path;
    auto lastWrite = std::chrono::steady_clock::time_point{};
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_waiting.empty()) {
            // Asleep until the thread that logs hands a line over (it wakes this one only
            // while it is idle here) or the writer is to stop; once stopping, what waits
            // is written first.
            m_idle = true;
            m_wake.wait(lock,
                        [this, &stop] { return !m_waiting.empty() || stop.stop_requested(); });
            m_idle = false;
            if (m_waiting.empty()) return;
            if (std::chrono::steady_clock::now() - lastWrite < kActive)
                m_wake.wait_for(lock, kGather, stopping);
        }
        writing.swap(m_waiting);
        path = m_path;
        const uint64_t taken = m_handed;
        lock.unlock();
        writeTo(m_file, path, writing);
        writing.clear();
        lastWrite = std::chrono::steady_clock::now();
        lock.lock();
        m_done = taken;
        m_written.notify_all();
        // While a burst goes on its next lines are given this long to come, without being
        // idle, so that the thread that logs need not wake this one for them.
        m_wake.wait_for(lock, kGather, stopping);
    }
}

}  // namespace dorvan
