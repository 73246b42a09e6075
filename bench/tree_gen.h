#pragma once
// Generated trees for the benchmarks: files in folders of a hundred, the folders grouped a
// hundred to a parent ("g000/d00042/f0004217.txt"), so that 100,000 files lie in 1,000
// folders. The mixed form holds sizes from 0 to 20 KB, most of them small (about 600 MB
// for 100,000 files); the tiny form holds empty files only, for trees of a million. Names,
// sizes, contents and last-write times follow from the seed alone.
//
// Header only: each benchmark is one source file (bench/CMakeLists.txt).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace dorvan::bench {

struct TreeShape {
    int64_t files = 100000;
    bool tiny = false;  // empty files only
    uint64_t seed = 1;

    static constexpr int64_t kPerFolder = 100;
    static constexpr int64_t kFoldersPerGroup = 100;
    static constexpr int64_t kMaxSize = 20 * 1024;

    int64_t folders() const { return (files + kPerFolder - 1) / kPerFolder; }
    // A name that tells trees apart, for the folder that holds one.
    std::string name() const {
        return std::string(tiny ? "tiny-" : "mixed-") + std::to_string(files) + "-s" +
               std::to_string(seed);
    }
};

// splitmix64: small, fast and the same on every machine.
inline uint64_t mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

struct FilePlan {
    std::string relative;  // below the root, "/" between levels
    int64_t size = 0;
    int64_t mtime = 0;  // seconds since the epoch
};

inline std::string folderOf(int64_t folder) {
    char text[64];
    std::snprintf(text, sizeof text, "g%03lld/d%05lld",
                  static_cast<long long>(folder / TreeShape::kFoldersPerGroup),
                  static_cast<long long>(folder));
    return text;
}

// File k of the tree: about one in a hundred is empty; the other sizes lean to the small end
// (u^2.4 of the largest size, whose mean is 1/3.4 of it, about 6 KB).
inline FilePlan planFile(const TreeShape& shape, int64_t k) {
    static const char* const kExtensions[] = {".txt", ".doc", ".jpg", ".cpp", ".h", ".pdf", ".TXT"};
    const uint64_t r = mix(shape.seed * 0x100000001b3ULL + static_cast<uint64_t>(k));
    FilePlan plan;
    char name[64];
    std::snprintf(name, sizeof name, "/%s%07lld%s", (r >> 60) % 5 == 0 ? "Report_" : "f",
                  static_cast<long long>(k), kExtensions[(r >> 8) % 7]);
    plan.relative = folderOf(k / TreeShape::kPerFolder) + name;
    if (!shape.tiny && r % 100 != 0) {
        const double u = static_cast<double>((r >> 11) & 0xfffff) / double(0x100000);
        plan.size = static_cast<int64_t>(std::pow(u, 2.4) * double(TreeShape::kMaxSize));
    }
    // 2021-01-01 plus up to three years, in whole seconds.
    plan.mtime = 1609459200 + static_cast<int64_t>((r >> 24) % (3 * 365 * 86400ULL));
    return plan;
}

// Writes one file with its contents and time; gives 0 or an errno.
inline int writeFile(const std::string& path, const FilePlan& plan, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    int rc = 0;
    if (plan.size > 0) {
        uint64_t state = mix(static_cast<uint64_t>(plan.mtime) ^ plan.relative.size());
        for (int64_t at = 0; at < plan.size; at += 8) {
            state = mix(state);
            std::memcpy(buffer.data() + at, &state, 8);
        }
        if (::write(fd, buffer.data(), static_cast<size_t>(plan.size)) != plan.size) rc = EIO;
    }
    const struct timespec times[2] = {{static_cast<time_t>(plan.mtime), 0},
                                      {static_cast<time_t>(plan.mtime), 0}};
    if (rc == 0 && ::futimens(fd, times) != 0) rc = errno;
    if (::close(fd) != 0 && rc == 0) rc = errno;
    return rc;
}

inline int makeFolder(const std::string& path) {
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST ? 0 : errno;
}

// Writes folders of the tree below root, taking their numbers from next until none is left,
// so that several threads share the work. Gives 0 or the first errno.
inline int writeFolders(const TreeShape& shape, const std::string& root,
                        std::atomic<int64_t>& next) {
    std::vector<char> buffer(TreeShape::kMaxSize + 8);
    for (int64_t folder = next++; folder < shape.folders(); folder = next++) {
        const std::string dir = root + "/" + folderOf(folder);
        if (int rc = makeFolder(dir); rc != 0) return rc;
        const int64_t end = std::min(shape.files, (folder + 1) * TreeShape::kPerFolder);
        for (int64_t k = folder * TreeShape::kPerFolder; k < end; ++k) {
            const FilePlan plan = planFile(shape, k);
            if (int rc = writeFile(root + "/" + plan.relative, plan, buffer); rc != 0) return rc;
        }
    }
    return 0;
}

// Generates the tree below root, which must not hold another tree. Gives 0 or an errno.
inline int generateTree(const TreeShape& shape, const std::string& root, int threads = 8) {
    if (int rc = makeFolder(root); rc != 0) return rc;
    const int64_t groups =
        (shape.folders() + TreeShape::kFoldersPerGroup - 1) / TreeShape::kFoldersPerGroup;
    for (int64_t g = 0; g < groups; ++g) {
        const std::string group = folderOf(g * TreeShape::kFoldersPerGroup);
        if (int rc = makeFolder(root + "/" + group.substr(0, group.find('/'))); rc != 0) return rc;
    }
    std::atomic<int64_t> next{0};
    std::vector<int> results(static_cast<size_t>(threads), 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] { results[t] = writeFolders(shape, root, next); });
    for (auto& worker : workers) worker.join();
    for (int rc : results)
        if (rc != 0) return rc;
    return 0;
}

// The bytes the tree's files hold, without generating it.
inline int64_t treeBytes(const TreeShape& shape) {
    int64_t total = 0;
    for (int64_t k = 0; k < shape.files; ++k) total += planFile(shape, k).size;
    return total;
}

}  // namespace dorvan::bench
