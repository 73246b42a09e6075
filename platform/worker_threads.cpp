#include "platform/worker_threads.h"

#include <system_error>
#include <utility>

#include "platform/forked_child.h"

namespace dorvan::platform {

WorkerThreads::~WorkerThreads() {
    stop();
}

unsigned WorkerThreads::start(unsigned count, const std::function<void(std::stop_token)>& body,
                              std::function<void()> wake) {
    m_forkDepth = forkDepth();
    m_wake = std::move(wake);
    unsigned started = 0;
    try {
        for (; started < count; ++started) m_threads.emplace_back(body);
    } catch (const std::system_error&) {
    }
    return started;
}

bool WorkerThreads::ours() const {
    return forkDepth() == m_forkDepth;
}

void WorkerThreads::requestStop() {
    if (!ours()) return;
    for (std::jthread& t : m_threads) t.request_stop();
    if (m_wake && !m_threads.empty()) m_wake();
}

void WorkerThreads::stop() {
    if (!ours()) {
        // The handles name threads of the parent: let go of them without a word, since
        // joining one would wait for ever and dropping a joinable one ends the process.
        for (std::jthread& t : m_threads) new std::jthread(std::move(t));
        m_threads.clear();
        return;
    }
    requestStop();
    for (std::jthread& t : m_threads) t.join();
    m_threads.clear();
}

}  // namespace dorvan::platform
