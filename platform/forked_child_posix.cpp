#include "platform/forked_child.h"

#include <pthread.h>

#include <atomic>

namespace dorvan::platform {

namespace {

std::atomic<bool> forked{false};

// Registered before main(): a fork made at any later time reaches the handler.
const int registered = pthread_atfork(nullptr, nullptr, [] { forked = true; });

}  // namespace

bool inForkedChild() {
    (void)registered;
    return forked.load(std::memory_order_relaxed);
}

}  // namespace dorvan::platform
