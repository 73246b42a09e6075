#include "platform/stop_signals.h"

#include <atomic>

#include "platform/handles_win32.h"

namespace dorvan::platform {

namespace {

// Numbered as the signals they stand for, so that the exit status is 128 + that number:
// Ctrl+C as SIGINT (2), Ctrl+Break as SIGBREAK (21), the console closed, the user logging
// off or the system shutting down as SIGTERM (15).
constexpr int kInterrupt = 2, kBreak = 21, kTerminate = 15;

std::atomic<int> g_caught{0};

int signalOf(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
            return kInterrupt;
        case CTRL_BREAK_EVENT:
            return kBreak;
        default:
            return kTerminate;
    }
}

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI onConsoleEvent(DWORD event) {
    const int signal = signalOf(event);
    int none = 0;
    if (g_caught.compare_exchange_strong(none, signal)) {
        // The console is closing: the system ends the process when this returns, so the
        // run is given the time it needs to stop between two files.
        if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
            ::Sleep(INFINITE);
        return TRUE;
    }
    static constexpr char kLine[] = "dorvan: stopped at once by a second signal\n";
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), kLine, sizeof kLine - 1, &written, nullptr);
    ::ExitProcess(static_cast<UINT>(128 + signal));
}

}  // namespace

void catchStopSignals() {
    ::SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

int stopSignal() {
    return g_caught.load();
}

std::string stopSignalName(int signal) {
    switch (signal) {
        case kInterrupt:
            return "Ctrl+C";
        case kBreak:
            return "Ctrl+Break";
        case kTerminate:
            return "the console closing";
        default:
            return "signal " + std::to_string(signal);
    }
}

}  // namespace dorvan::platform
