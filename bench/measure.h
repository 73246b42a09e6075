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

// Runs a program found in PATH with standard output going to outPath; gives its exit status,
// or -1 when it could not be started or did not exit normally.
inline int runProgram(const std::vector<std::string>& args, const char* outPath = "/dev/null") {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Seconds a program took; a failure (any exit status but 0) is reported and gives -1.
inline double timeProgram(const std::vector<std::string>& args) {
    const auto start = Clock::now();
    const int status = runProgram(args);
    const double took = secondsSince(start);
    if (status == 0) return took;
    std::fprintf(stderr, "error: %s exited with %d\n", args[0].c_str(), status);
    return -1;
}

// Runs the timed actions in turn, runs rounds of them (a, b, c, a, b, c ...), so that a
// change in the machine's load meets them all alike; settle runs untimed before each. Gives
// the fastest time of each action, or -1 for one that failed (each gives -1 on failure).
inline std::vector<double> fastestInTurn(int runs, const std::function<void()>& settle,
                                         const std::vector<std::function<double()>>& timed) {
    std::vector<double> best(timed.size(), -1);
    std::vector<bool> failed(timed.size(), false);
    for (int r = 0; r < runs; ++r) {
        for (size_t i = 0; i < timed.size(); ++i) {
            if (failed[i]) continue;
            settle();
            const double t = timed[i]();
            failed[i] = t < 0;
            if (failed[i] || best[i] < 0 || t < best[i]) best[i] = t;
        }
    }
    return best;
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
    double target = 0;  // at most this ratio at LogLevel 2
    double basis2 = -1;
    double basis10 = -1;  // when the basis has a LogLevel 10 figure of its own
};

class Report {
  public:
    // Prints the figure at once (so a long run shows its progress) and keeps it.
    void add(const Figure& f) {
        m_figures.push_back(f);
        printLine(f);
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
        std::printf("%-52s %-20s %-20s %-30s %s\n", "figure", "LogLevel 2", "LogLevel 10",
                    "against", "target (LogLevel 2)");
        bool met = true;
        for (const auto& f : m_figures) met = printLine(f) && met;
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

    static bool printLine(const Figure& f) {
        const bool measured = f.level2 >= 0 && f.basis2 > 0;
        const bool met = measured && f.level2 / f.basis2 <= f.target;
        char against[64];
        std::snprintf(against, sizeof against, "%s %.3f s", f.basis.c_str(), f.basis2);
        if (f.basis10 > 0 && f.basis10 != f.basis2)
            std::snprintf(against, sizeof against, "%s %.3f / %.3f s", f.basis.c_str(), f.basis2,
                          f.basis10);
        std::printf("%-52s %-20s %-20s %-30s <= %.2f %s\n", f.what.c_str(),
                    cell(f.level2, f.basis2).c_str(),
                    cell(f.level10, f.basis10 > 0 ? f.basis10 : f.basis2).c_str(), against,
                    f.target,
                    !measured ? "not measured"
                    : met     ? "met"
                              : "MISSED");
        return met;
    }

    std::vector<Figure> m_figures;
    std::vector<std::string> m_notes;
};

}  // namespace dorvan::bench
