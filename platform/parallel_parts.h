#pragma once
// Work split in parts that run at once: part 0 on the calling thread, every other part on a
// thread of its own, all of them done when the call returns. For work of some milliseconds
// on the main thread's path (sorting a listing, reading a set file's lines), which one
// thread would do alone.

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace dorvan::platform {

// How many parts n items make with at least minimum items in each and at most threads
// parts; at least 1.
inline size_t partCount(size_t n, size_t minimum, unsigned threads) {
    return std::max<size_t>(1, std::min<size_t>(threads, n / std::max<size_t>(minimum, 1)));
}

// The first item of part p when n items are split in parts parts; part parts ends at n.
inline size_t partBegin(size_t n, size_t parts, size_t p) {
    return n * p / parts;
}

// Runs work(p) for every part p below parts.
template <class Work>
void runInParts(size_t parts, const Work& work) {
    std::vector<std::jthread> helpers;
    for (size_t p = 1; p < parts; ++p) helpers.emplace_back([&work, p] { work(p); });
    if (parts > 0) work(0);
}

}  // namespace dorvan::platform
