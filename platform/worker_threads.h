#pragma once
// The one way the program runs work on threads of its own: a few threads started together,
// each running the same body with a stop token, asked to stop together and joined together.
// A body that waits for its work looks at its token in its wait's condition, and the owner
// gives start() a wake that notifies that condition under its mutex: a stop sets every
// token, then calls the wake, so that no waiting body misses it (no std::stop_callback:
// with GCC 12's library on systems without a futex, its removal can wait for ever on an
// atomic wait that is never woken, and mingw-w64's build showed it); work it leaves undone,
// and any error met,
// it hands back through its owner's data, which the owner's caller takes in plan order.
//
// Where the system gives fewer threads than asked for, those it gave run (none: the owner
// does the work on its caller's thread). In a process forked after they were started the
// threads are not there: they are neither asked to stop nor joined, as nobody would
// answer; threads started in the forked process itself are stopped and joined as usual.

#include <functional>
#include <stop_token>
#include <thread>
#include <vector>

namespace dorvan::platform {

class WorkerThreads {
  public:
    WorkerThreads() = default;
    // Asks the threads to stop and joins them.
    ~WorkerThreads();
    WorkerThreads(const WorkerThreads&) = delete;
    WorkerThreads& operator=(const WorkerThreads&) = delete;

    // Starts count threads, each running body with the token that stop() sets; gives how
    // many could be started. Only while none runs. body must not throw. wake is called, on
    // the thread that asks for the stop, once every token is set.
    unsigned start(unsigned count, const std::function<void(std::stop_token)>& body,
                   std::function<void()> wake);
    // How many threads run (or ran and were not joined yet).
    unsigned count() const { return static_cast<unsigned>(m_threads.size()); }
    bool empty() const { return m_threads.empty(); }

    // Sets the stop token of every thread: a wait given the token returns, and the body
    // ends at its next look at the token.
    void requestStop();
    // requestStop(), then waits until every thread has ended. Afterwards none runs.
    void stop();

  private:
    // Whether the threads belong to this process, not to one it was forked from.
    bool ours() const;

    std::vector<std::jthread> m_threads;
    std::function<void()> m_wake;
    unsigned m_forkDepth = 0;  // that of the process that started them
};

}  // namespace dorvan::platform
