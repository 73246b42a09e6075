#pragma once
// What a benchmark run stands on: its command-line options, the work folder that holds the
// generated trees and the run's own files, and the page cache between timed runs.
//
// Header only: each benchmark is one source file (bench/CMakeLists.txt).

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/tree_gen.h"

namespace dorvan::bench {

struct Options {
    int64_t files = 100000;     // the mixed tree
    int64_t million = 1000000;  // the large tiny tree; 0 leaves its figures out
    uint64_t seed = 1;
    std::string work;    // default: $TMPDIR (else /tmp) + "/dorvan-bench"
    bool keep = false;   // keep the generated trees for the next run
    bool warm = false;   // never drop the page cache, warm every tree instead
    int repeat = 3;      // rounds of every timed run; the median of each counts
    std::string dorvan;  // the dorvan binary (batch benchmark)
    std::string before;  // an older dorvan binary timed beside it (batch benchmark)
};

inline const char* kOptionsHelp =
    "  --files N     files in the mixed tree (default 100000)\n"
    "  --million N   files in the large tree of empty files (default 1000000; 0: none)\n"
    "  --seed S      seed of the generated trees (default 1)\n"
    "  --work DIR    work folder (default $TMPDIR/dorvan-bench)\n"
    "  --keep        keep the generated trees there for the next run\n"
    "  --warm        never drop the page cache; read every tree once instead\n"
    "  --repeat R    rounds of every timed run, the median of each counts (default 3)\n";

// Reads the options; false after printing the usage (also for --help).
inline bool parseOptions(int argc, char** argv, Options& o, const char* usage) {
    auto value = [&](int& i) -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* v = nullptr;
        if (arg == "--keep") {
            o.keep = true;
        } else if (arg == "--warm") {
            o.warm = true;
        } else if ((arg == "--files" || arg == "--million" || arg == "--seed" ||
                    arg == "--repeat" || arg == "--work" || arg == "--dorvan" ||
                    arg == "--before") &&
                   (v = value(i)) != nullptr) {
            if (arg == "--files") o.files = std::atoll(v);
            if (arg == "--million") o.million = std::atoll(v);
            if (arg == "--seed") o.seed = std::strtoull(v, nullptr, 10);
            if (arg == "--repeat") o.repeat = std::max(1, std::atoi(v));
            if (arg == "--work") o.work = v;
            if (arg == "--dorvan") o.dorvan = v;
            if (arg == "--before") o.before = v;
        } else {
            std::fprintf(stderr, "%s%s", usage, kOptionsHelp);
            return false;
        }
    }
    if (o.files < 1 || o.million < 0) {
        std::fprintf(stderr, "--files must be at least 1 and --million at least 0\n");
        return false;
    }
    if (o.work.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        o.work = std::string(tmp && *tmp ? tmp : "/tmp") + "/dorvan-bench";
    }
    return true;
}

// The work folder: generated trees (kept with --keep and then reused), and a folder of the
// run's own (destinations, logs, set files) that goes at the end. A folder that exists
// without the benchmarks' mark is refused, so that nothing of anyone else is ever removed.
class WorkDir {
  public:
    WorkDir(std::string path, bool keep) : m_path(std::move(path)), m_keep(keep) {}
    ~WorkDir() { cleanUp(); }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    // Makes or reopens the folder; false with a message when it is not the benchmarks' own.
    bool open() {
        namespace fs = std::filesystem;
        std::error_code ec;
        const bool existed = fs::exists(m_path, ec);
        if (existed && !fs::exists(mark(), ec) && !fs::is_empty(m_path, ec)) {
            std::fprintf(stderr, "%s exists and was not made by the benchmarks: not used\n",
                         m_path.c_str());
            return false;
        }
        fs::create_directories(m_path, ec);
        std::ofstream(mark()).put('\n');
        removeStaleRuns();
        m_run = m_path + "/run-" + std::to_string(::getpid());
        fs::remove_all(m_run, ec);
        if (!fs::create_directory(m_run, ec)) {
            std::fprintf(stderr, "cannot make %s: %s\n", m_run.c_str(), ec.message().c_str());
            return false;
        }
        return true;
    }

    // The tree of this shape: made now, or found complete from an earlier run. "" on failure.
    std::string tree(const TreeShape& shape) {
        const std::string root = m_path + "/" + shape.name();
        const std::string done = root + ".done";
        std::error_code ec;
        if (std::filesystem::exists(done, ec)) {
            std::printf("  reusing %s (kept by an earlier run)\n", root.c_str());
        } else {
            std::filesystem::remove_all(root, ec);
            std::printf("  generating %s ...\n", root.c_str());
            std::fflush(stdout);
            if (const int rc = generateTree(shape, root); rc != 0) {
                std::fprintf(stderr, "cannot generate %s: %s\n", root.c_str(), std::strerror(rc));
                return "";
            }
            std::ofstream(done).put('\n');
        }
        m_trees.push_back(root);
        return root;
    }

    // A path in the run's own folder (nothing is made there).
    std::string scratch(const std::string& name) const { return m_run + "/" + name; }
    // Takes a file or folder of the run's out of the way at once: it is moved into the run's
    // trash, which emptyTrash() removes between figures. Removing a copied tree can take
    // minutes (on a file system mounted with discard, every freed block is trimmed as it
    // goes), which would slow the timed runs beside it.
    void clearScratch(const std::string& name) {
        namespace fs = std::filesystem;
        std::error_code ec;
        if (!fs::exists(scratch(name), ec)) return;
        const std::string trash = m_run + "/.trash";
        fs::create_directory(trash, ec);
        fs::rename(scratch(name), trash + "/" + std::to_string(m_trashed++), ec);
        if (ec) fs::remove_all(scratch(name), ec);
    }

    // Removes what clearScratch() put aside, so that the copies of many rounds do not fill
    // the disk; called between figures, untimed.
    void emptyTrash() {
        std::error_code ec;
        std::filesystem::remove_all(m_run + "/.trash", ec);
    }

  private:
    std::string mark() const { return m_path + "/.dorvan-bench"; }

    // The folders of earlier runs that were stopped before their end ("run-<pid>" of a
    // process that is gone).
    void removeStaleRuns() const {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(m_path, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind("run-", 0) != 0) continue;
            const long pid = std::atol(name.c_str() + 4);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
                std::error_code removeError;
                std::filesystem::remove_all(e.path(), removeError);
            }
        }
    }

    void cleanUp() {
        std::error_code ec;
        if (!m_run.empty()) {
            std::printf("removing %s ...\n", m_run.c_str());
            std::fflush(stdout);
            std::filesystem::remove_all(m_run, ec);
        }
        if (m_keep) return;
        for (const auto& root : m_trees) {
            std::filesystem::remove(root + ".done", ec);
            std::filesystem::remove_all(root, ec);
        }
        std::filesystem::remove(mark(), ec);
        std::filesystem::remove(m_path, ec);  // only when nothing else is left in it
    }

    std::string m_path;
    bool m_keep;
    std::string m_run;
    int m_trashed = 0;
    std::vector<std::string> m_trees;
};

// The page cache between timed runs: emptied before each one when the process may do so
// (root, a writable /proc/sys/vm/drop_caches), so that every run, ours and the reference
// tools alike, starts cold. Otherwise every tree is read once before the runs and they all
// run warm.
class Caches {
  public:
    explicit Caches(bool warmOnly) : m_drop(!warmOnly && dropNow()) {}
    bool dropping() const { return m_drop; }

    // Before each timed run: dirty pages written out and, when possible, the cache emptied.
    void settle() const {
        ::sync();
        if (m_drop) dropNow();
    }

    // When the cache cannot be dropped: every file of the tree read once.
    void warm(const std::string& root) const {
        if (m_drop) return;
        std::vector<char> buffer(1 << 16);
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
            }
        }
    }

    const char* describe() const {
        return m_drop ? "page cache dropped before every timed run (cold runs)"
                      : "page cache not dropped: every tree read once first (warm runs)";
    }

  private:
    static bool dropNow() {
        ::sync();
        std::ofstream out("/proc/sys/vm/drop_caches");
        out << "3\n";
        out.flush();
        return static_cast<bool>(out);
    }

    bool m_drop;
};

}  // namespace dorvan::bench
