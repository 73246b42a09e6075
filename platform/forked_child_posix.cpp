#include "platform/forked_child.h"

#include <pthread.h>

#include <atomic>

namespace dorvan::platform {

namespace {

std::atomic<unsigned> depth{0};

// Registered before main(): a fork made at any later time reaches the handler.
const int registered = pthread_atfork(nullptr, nullptr, [] { ++depth; });

}  // namespace

bool inForkedChild() {
    return forkDepth() != 0;
}

unsigned forkDepth() {
    (void)registered;
    return depth.load(std::memory_order_relaxed);
}

}  // namespace dorvan::platform
