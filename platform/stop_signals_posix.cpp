#include "platform/stop_signals.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace dorvan::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written by the handler, read by any thread: lock-free, so safe in a handler.
std::atomic<int> g_caught{0};
static_assert(std::atomic<int>::is_always_lock_free);
bool g_statusLineShown = false;
// Who sent the first signal and when, to tell one request delivered twice from a second one;
// atomics too, since two signals may be handled at once on two threads.
std::atomic<pid_t> g_firstSender{0};
std::atomic<long long> g_firstNanoseconds{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);
static_assert(std::atomic<long long>::is_always_lock_free);

// timeout(1) sends its signal to the program and then to its own process group, the
// program included: the same signal from the same sender twice within moments is one
// request, not the second one that ends the run at once.
constexpr long long kSameRequestNanoseconds = 100'000'000;

// clock_gettime is safe in a handler.
long long monotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

bool isRepeatOfFirst(int signal, const siginfo_t* info) {
    return signal == g_caught.load() && info != nullptr && info->si_pid == g_firstSender.load() &&
           monotonicNanoseconds() - g_firstNanoseconds.load() < kSameRequestNanoseconds;
}

void writeAll(const char* text, size_t size) {
    while (size > 0) {
        const ssize_t n = write(STDERR_FILENO, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<size_t>(n);
    }
}

extern "C" void onStopSignal(int signal, siginfo_t* info, void*) {
    int none = 0;
    if (g_caught.load() == 0) {
        g_firstSender.store(info != nullptr ? info->si_pid : 0);
        g_firstNanoseconds.store(monotonicNanoseconds());
    }
    if (g_caught.compare_exchange_strong(none, signal)) return;
    if (isRepeatOfFirst(signal, info)) return;
    // Only what is safe in a handler: the progress line cleared, one line, and out.
    if (g_statusLineShown) writeAll("\r\033[K", 4);
    constexpr char kLine[] = "dorvan: stopped at once by a second signal\n";
    writeAll(kLine, sizeof kLine - 1);
    _exit(128 + signal);
}

}  // namespace

void catchStopSignals() {
    g_statusLineShown = isatty(STDERR_FILENO) == 1;
    struct sigaction action = {};
    action.sa_sigaction = onStopSignal;
    sigemptyset(&action.sa_mask);
    // One thread handles one stop signal at a time.
    for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
    // System calls go on after the handler: a copy or a read that a signal interrupts would
    // otherwise fail as if the disk had.
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

int stopSignal() {
    return g_caught.load();
}

std::string stopSignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal " + std::to_string(signal);
    }
}

}  // namespace dorvan::platform
