#include "platform/worker_threads.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace dorvan::platform {
namespace {

// Threads that wait for work that never comes, on a plain condition that looks at their
// token and that the stop's wake notifies.
struct Waiters {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<int> running{0};
    std::atomic<int> ended{0};
    WorkerThreads threads;

    unsigned start(unsigned count) {
        return threads.start(
            count,
            [this](std::stop_token stop) {
                std::unique_lock lock(mutex);
                ++running;
                wake.wait(lock, [&stop] { return stop.stop_requested(); });
                ++ended;
            },
            [this] {
                std::lock_guard lock(mutex);
                wake.notify_all();
            });
    }
};

TEST(WorkerThreads, AStopWakesThreadsWaitingOnTheirTokenAndJoinsThem) {
    Waiters w;
    ASSERT_EQ(w.start(3), 3u);
    EXPECT_EQ(w.threads.count(), 3u);
    w.threads.stop();
    EXPECT_TRUE(w.threads.empty());
    EXPECT_EQ(w.ended, 3);
    // Stopping again, and the destructor after it, find nothing left to do.
    w.threads.stop();
}

TEST(WorkerThreads, NoneAskedForIsNoneStarted) {
    WorkerThreads threads;
    EXPECT_EQ(threads.start(0, [](std::stop_token) {}, {}), 0u);
    EXPECT_TRUE(threads.empty());
}

// A forked process has none of the threads its parent started: stopping them there must
// neither wait for ever nor end the process, while threads it starts itself are joined.
TEST(WorkerThreads, AForkedProcessLetsItsParentsThreadsGoAndJoinsItsOwn) {
    Waiters parents;
    ASSERT_EQ(parents.start(2), 2u);
    // Forked only once both threads wait, holding no lock the child could need.
    while (parents.running != 2) std::this_thread::yield();
    pid_t child = -1;
    {
        std::lock_guard lock(parents.mutex);
        child = ::fork();
    }
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(20);  // a hang ends the child, and the test fails
        std::atomic<int> done{0};
        {
            WorkerThreads own;
            if (own.start(2, [&done](std::stop_token) { ++done; }, {}) != 2) ::_exit(2);
        }
        if (done != 2) ::_exit(3);
        parents.threads.stop();
        ::_exit(parents.threads.empty() ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    parents.threads.stop();
    EXPECT_EQ(parents.ended, 2);
}

}  // namespace
}  // namespace dorvan::platform
