#include "support/log_writer.h"

#include <chrono>
#include <system_error>

#include "platform/forked_child.h"

namespace dorvan {

namespace {

// Lines waiting for the thread take at most this much memory; past it the caller waits
// for the disk as it would writing itself.
constexpr size_t kMaxWaiting = size_t{4} << 20;

// Lines that came while the thread wrote are a burst: it lets them gather this long, so
// that its next write carries many of them; for as long as kActive after a write it also
// looks for new lines this often rather than waiting to be woken. A line that comes to a
// thread idle for longer is written at once.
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
    // A forked copy has no thread behind the handle; it is left alone.
    if (platform::inForkedChild()) {
        (void)m_thread.release();
        return;
    }
    if (!m_thread) return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread->join();
}

bool LogWriter::threadRuns() {
    if (platform::inForkedChild() || m_threadFailed) return false;
    if (m_thread) return true;
    try {
        m_thread = std::make_unique<std::thread>([this] { work(); });
    } catch (const std::system_error&) {
        m_threadFailed = true;
    }
    return !m_threadFailed;
}

void LogWriter::append(const std::string& path, std::span<const std::string_view> pieces) {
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
    ++m_handed;
    if (!m_idle) return;
    m_idle = false;  // one wake-up is enough
    lock.unlock();
    m_wake.notify_one();
}

void LogWriter::flush() {
    if (platform::inForkedChild() || !m_thread) return;
    std::unique_lock lock(m_mutex);
    m_written.wait(lock, [this] { return m_done == m_handed; });
}

void LogWriter::writeHere(const std::string& path, std::span<const std::string_view> pieces) {
    m_line.clear();
    for (std::string_view piece : pieces) m_line.append(piece);
    writeTo(m_here, path, m_line);
}

void LogWriter::work() {
    std::string writing;
    std::string path;
    auto lastWrite = std::chrono::steady_clock::time_point{};
    std::unique_lock lock(m_mutex);
    for (;;) {
        // While lines keep coming the thread looks for them every little while instead of
        // sleeping until woken, so that the thread that logs pays no wake-up per line.
        while (m_waiting.empty() && !m_stopping &&
               std::chrono::steady_clock::now() - lastWrite < kActive)
            m_wake.wait_for(lock, kGather);
        m_wake.wait(lock, [this] {
            m_idle = m_waiting.empty() && !m_stopping;
            return !m_idle;
        });
        if (m_waiting.empty()) return;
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
        if (m_waiting.empty() || m_stopping) continue;
        lock.unlock();
        std::this_thread::sleep_for(kGather);
        lock.lock();
    }
}

}  // namespace dorvan
