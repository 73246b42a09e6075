#include "platform/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace dorvan::platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written by the handler, read by any thread: lock-free, so safe in a handler.
std::atomic<int> g_caught{0};
static_assert(std::atomic<int>::is_always_lock_free);
bool g_statusLineShown = false;

void writeAll(const char* text, size_t size) {
    while (size > 0) {
        const ssize_t n = write(STDERR_FILENO, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<size_t>(n);
    }
}

extern "C" void onStopSignal(int signal) {
    int none = 0;
    if (g_caught.compare_exchange_strong(none, signal)) return;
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
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls go on after the handler: a copy or a read that a signal interrupts would
    // otherwise fail as if the disk had.
    action.sa_flags = SA_RESTART;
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
