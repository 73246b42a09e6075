#pragma once
// The parallel floors of a walk and of a copy: find and cp -a run as one process per share
// of the tree's folders, as many processes as the machine has cores, all at once. The
// folders shared out are the tree's top folders, or the folders one level below when there
// are fewer top folders than cores (the generated trees have one top folder for 10,000
// files). A machine with fewer cores has slower floors.
//
// Header only: each benchmark is one source file (bench/CMakeLists.txt).

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/measure.h"

namespace dorvan::bench {

inline unsigned coreCount() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// The folders of root that the processes share, relative to root and sorted.
inline std::vector<std::string> shareFolders(const std::string& root, unsigned processes) {
    namespace fs = std::filesystem;
    auto foldersBelow = [&root](const std::string& relative) {
        std::vector<std::string> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(root + "/" + relative, ec)) {
            if (e.is_directory(ec) && !e.is_symlink(ec))
                out.push_back((relative.empty() ? "" : relative + "/") +
                              e.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> top = foldersBelow("");
    if (top.size() >= processes) return top;
    std::vector<std::string> below;
    for (const auto& folder : top) {
        const std::vector<std::string> inner = foldersBelow(folder);
        below.insert(below.end(), inner.begin(), inner.end());
    }
    return below;
}

// The folders dealt out to processes in runs of neighbours, each run behind the
// command's fixed arguments (head) and before its closing ones (tail).
inline std::vector<std::vector<std::string>> shareOut(const std::vector<std::string>& folders,
                                                      unsigned processes,
                                                      const std::vector<std::string>& head,
                                                      const std::string& prefix,
                                                      const std::vector<std::string>& tail) {
    std::vector<std::vector<std::string>> commands;
    const size_t count = std::min<size_t>(processes, folders.size());
    for (size_t p = 0; p < count; ++p) {
        std::vector<std::string> args = head;
        for (size_t i = folders.size() * p / count; i < folders.size() * (p + 1) / count; ++i)
            args.push_back(prefix + folders[i]);
        args.insert(args.end(), tail.begin(), tail.end());
        commands.push_back(std::move(args));
    }
    return commands;
}

// The commands of a parallel walk: find -printf '%T@ %s %p\n' over the tree as that many
// processes.
inline std::vector<std::vector<std::string>> parallelFind(const std::string& root,
                                                          unsigned processes) {
    return shareOut(shareFolders(root, processes), processes, {"find"}, root + "/",
                    {"-printf", "%T@ %s %p\n"});
}

// The commands of a parallel copy: cp -a of the tree into the folder copy as that many
// processes, each copying its folders with the folders above them (--parents); they run in
// the tree's root, after makeParallelCopyFolders.
inline std::vector<std::vector<std::string>> parallelCopy(const std::string& root,
                                                          const std::string& copy,
                                                          unsigned processes) {
    return shareOut(shareFolders(root, processes), processes, {"cp", "-a", "--parents", "-t", copy},
                    "", {});
}

// Makes the folder copy and, in it, the folders above the shared ones: processes that
// made a common parent at the same time would fail on each other's.
inline void makeParallelCopyFolders(const std::string& root, const std::string& copy,
                                    unsigned processes) {
    std::error_code ec;
    std::filesystem::create_directories(copy, ec);
    for (const std::string& folder : shareFolders(root, processes)) {
        const size_t slash = folder.rfind('/');
        if (slash != std::string::npos)
            std::filesystem::create_directories(copy + "/" + folder.substr(0, slash), ec);
    }
}

}  // namespace dorvan::bench
