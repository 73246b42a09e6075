#pragma once
// Timing for the benchmarks: our own work and the reference tools (find, cp, rsync) timed
// alike, memory figures, and the table of ratios a benchmark prints.
//
// Header only: each benchmark is one source file (bench/CMakeLists.txt).

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace dorvan::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts a program found in PATH with standard output going to outPath, in the folder cwd
// when one is given; gives its process id, or -1 when it could not be started.
inline pid_t startProgram(const std::vector<std::string>& args, const char* outPath = "/dev/null",
                          const std::string& cwd = "") {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for a started program; gives its exit status, or -1 when it did not exit normally.
// peakRss, when given, receives the program's peak resident size in bytes.
inline int waitProgram(pid_t pid, int64_t* peakRss = nullptr) {
    int status = 0;
    struct rusage usage {};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)) return -1;
    if (peakRss) *peakRss = static_cast<int64_t>(usage.ru_maxrss) * 1024;
    return WEXITSTATUS(status);
}

// Runs a program found in PATH with standard output going to outPath; gives its exit status,
// or -1 when it could not be started or did not exit normally.
inline int runProgram(const std::vector<std::string>& args, const char* outPath = "/dev/null") {
    return waitProgram(startProgram(args, outPath));
}

// Seconds a program took; a failure (any exit status but 0) is reported and gives -1.
// peakRss, when given, receives the program's peak resident size in bytes.
inline double timeProgram(const std::vector<std::string>& args, int64_t* peakRss = nullptr) {
    const auto start = Clock::now();
    const int status = waitProgram(startProgram(args), peakRss);
    const double took = secondsSince(start);
    if (status == 0) return took;
    std::fprintf(stderr, "error: %s exited with %d\n", args[0].c_str(), status);
    return -1;
}

// Starts every command at once, in the folder cwd when one is given, and waits for them
// all; gives the seconds from the first start to the last end, or -1 when one failed.
inline double timeProgramsTogether(const std::vector<std::vector<std::string>>& commands,
                                   const std::string& cwd = "") {
    const auto start = Clock::now();
    std::vector<pid_t> pids;
    for (const auto& args : commands) pids.push_back(startProgram(args, "/dev/null", cwd));
    bool failed = false;
    for (const pid_t pid : pids) failed = waitProgram(pid) != 0 || failed;
    const double took = secondsSince(start);
    if (!failed) return took;
    std::fprintf(stderr, "error: one of %zu processes of %s failed\n", commands.size(),
                 commands.empty() ? "?" : commands[0][0].c_str());
    return -1;
}

// Runs the timed actions in turn, runs rounds of them (a, b, c, a, b, c ...), so that a
// change in the machine's load meets them all alike; settle runs untimed before each. Gives
// the median time of each action (of an even number of rounds, the faster middle one), or
// -1 for one that failed (each gives -1 on failure). The median, not the fastest, so that one
// lucky round on a shared machine does not make the figure.
inline std::vector<double> medianInTurn(int runs, const std::function<void()>& settle,
                                        const std::vector<std::function<double()>>& timed) {
    std::vector<std::vector<double>> times(timed.size());
    std::vector<bool> failed(timed.size(), false);
    for (int r = 0; r < runs; ++r) {
        for (size_t i = 0; i < timed.size(); ++i) {
            if (failed[i]) continue;
            settle();
            const double t = timed[i]();
            failed[i] = t < 0;
            times[i].push_back(t);
        }
    }
    std::vector<double> median(timed.size(), -1);
    for (size_t i = 0; i < timed.size(); ++i) {
        if (failed[i] || times[i].empty()) continue;
        std::sort(times[i].begin(), times[i].end());
        median[i] = times[i][(times[i].size() - 1) / 2];
    }
    return median;
}

// The process's peak resident size so far.
inline int64_t peakRssBytes() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<int64_t>(usage.ru_maxrss) * 1024;
}

// Bytes handed out by malloc, from its arenas and as separate mappings.
inline int64_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

// One line of the table: our time at LogLevel 2 and at 10, each against its basis (a
// reference tool's time from the same run, or our own smaller run for a growth figure).
struct Figure {
    Figure(std::string whatText, std::string basisName, double targetRatio)
        : what(std::move(whatText)), basis(std::move(basisName)), target(targetRatio) {}

    std::string what;
    double level2 = -1;
    double level10 = -1;
    std::string basis;  // "find", "cp -a", "rsync -a", "100000 files" ...
    double target = 0;  // at most this ratio at LogLevel 2; 0: shown without a target
    double basis2 = -1;
    double basis10 = -1;  // when the basis has a LogLevel 10 figure of its own
    double target10 = 0;  // when set: LogLevel 10 at most this many times LogLevel 2
};

// A figure that is not a time (memory per file, say), against the most it may be.
struct Limit {
    std::string what;
    double value = -1;
    std::string unit;
    double target = 0;
};

class Report {
  public:
    // Prints the figure at once (so a long run shows its progress) and keeps it.
    void add(const Figure& f) {
        m_figures.push_back(f);
        printLine(f);
        std::fflush(stdout);
    }
    void add(const Limit& l) {
        m_limits.push_back(l);
        printLimit(l);
        std::fflush(stdout);
    }
    void note(const std::string& text) {
        m_notes.push_back(text);
        std::printf("  %s\n", text.c_str());
        std::fflush(stdout);
    }

    // The table of every figure and the notes again; true when every target is met.
    bool summary(const char* title) const {
        std::printf("\n%s\n", title);
        std::printf("%-52s %-20s %-20s %-30s %-24s %s\n", "figure", "LogLevel 2", "LogLevel 10",
                    "against", "target (LogLevel 2)", "LogLevel 10 / 2");
        bool met = true;
        for (const auto& f : m_figures) met = printLine(f) && met;
        for (const auto& l : m_limits) met = printLimit(l) && met;
        for (const auto& n : m_notes) std::printf("  %s\n", n.c_str());
        std::printf("%s\n", met ? "all targets met" : "TARGETS MISSED");
        return met;
    }

  private:
    static std::string cell(double ours, double basis) {
        if (ours < 0 || basis <= 0) return "-";
        char text[64];
        std::snprintf(text, sizeof text, "%.3f s = %.2f x", ours, ours / basis);
        return text;
    }

    // "<= 1.50 met", "<= 1.50 MISSED", "not measured" or "-" (no target); met is false
    // only for a missed or unmeasured target.
    static std::string verdict(double ratio, double target, bool& met) {
        met = true;
        if (target <= 0) return "-";
        char text[64];
        met = ratio >= 0 && ratio <= target;
        std::snprintf(text, sizeof text, "<= %.2f %s", target,
                      ratio < 0 ? "not measured"
                      : met     ? "met"
                                : "MISSED");
        return text;
    }

    static bool printLine(const Figure& f) {
        const double ratio = f.level2 >= 0 && f.basis2 > 0 ? f.level2 / f.basis2 : -1;
        bool met = true, met10 = true;
        const std::string target = verdict(ratio, f.target, met);
        const double ratio10 = f.level10 >= 0 && f.level2 > 0 ? f.level10 / f.level2 : -1;
        std::string target10 = verdict(ratio10, f.target10, met10);
        if (f.target10 > 0 && ratio10 >= 0) {
            char text[32];
            std::snprintf(text, sizeof text, "%.2f x ", ratio10);
            target10 = text + target10;
        }
        char against[64];
        std::snprintf(against, sizeof against, "%s %.3f s", f.basis.c_str(), f.basis2);
        if (f.basis10 > 0 && f.basis10 != f.basis2)
            std::snprintf(against, sizeof against, "%s %.3f / %.3f s", f.basis.c_str(), f.basis2,
                          f.basis10);
        std::printf("%-52s %-20s %-20s %-30s %-24s %s\n", f.what.c_str(),
                    cell(f.level2, f.basis2).c_str(),
                    cell(f.level10, f.basis10 > 0 ? f.basis10 : f.basis2).c_str(), against,
                    target.c_str(), target10.c_str());
        return met && met10;
    }

    static bool printLimit(const Limit& l) {
        bool met = true;
        const std::string target = verdict(l.value, l.target, met);
        char value[64];
        std::snprintf(value, sizeof value, "%.0f %s", l.value, l.unit.c_str());
        std::printf("%-52s %-20s %-20s %-30s %s\n", l.what.c_str(), l.value < 0 ? "-" : value, "",
                    "", target.c_str());
        return met;
    }

    std::vector<Figure> m_figures;
    std::vector<Limit> m_limits;
    std::vector<std::string> m_notes;
};

}  // namespace dorvan::bench
