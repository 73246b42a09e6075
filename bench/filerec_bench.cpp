// Listing speed and size at scale: builds listings of 100,000 and 1,000,000 names in
// random order through the bulk path (appendUnsorted + finish), as a scan does, then looks
// every name up. Prints the times, how much longer the million takes than the hundred
// thousand (a list that stays near n log n gives about 10 to 12), and the heap bytes each
// item holds (names, sort keys, records).

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/filerec.h"

namespace {

using dorvan::Listing;
using Clock = std::chrono::steady_clock;

constexpr double kRatioTarget = 12.0;
constexpr double kBytesTarget = 300.0;

// Relative paths as a scan lists them ("dir123\sub45\file6789.txt"), all different, in a
// random order, plus one in a hundred listed again with other letter case.
std::vector<std::string> makeNames(size_t count, std::mt19937_64& random) {
    static const char* const extensions[] = {".txt", ".doc", ".jpg", ".cpp", ".h", ".pdf"};
    std::vector<std::string> names;
    names.reserve(count + count / 100);
    for (size_t i = 0; i < count; ++i) {
        names.push_back("dir" + std::to_string(i / 2000) + "\\sub" + std::to_string(i / 100 % 20) +
                        "\\file" + std::to_string(i % 100 * 101 + i / 2000 % 97) +
                        extensions[i % 6]);
    }
    std::uniform_int_distribution<size_t> pick(0, count - 1);
    for (size_t i = 0; i < count / 100; ++i) {
        std::string again = names[pick(random)];
        std::transform(again.begin(), again.end(), again.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        names.push_back(std::move(again));
    }
    std::shuffle(names.begin(), names.end(), random);
    // Copied in their new order, so that each name sits in memory where a scan would have
    // made it, not where it was before the shuffle.
    return std::vector<std::string>(names.begin(), names.end());
}

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Bytes handed out by malloc, from its arenas and as separate mappings (large blocks).
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct Figures {
    size_t items = 0;
    double build = 0;   // seconds
    double lookup = 0;  // seconds
    double bytesPerItem = 0;
};

Figures measure(const std::vector<std::string>& names) {
    Figures f;
    const size_t heapBefore = heapInUse();
    auto start = Clock::now();
    auto list = std::make_unique<Listing>();
    list->reserve(names.size());
    for (const std::string& name : names) {
        auto rec = std::make_unique<dorvan::tfileinfo>();
        rec->size = static_cast<int32_t>(name.size());
        list->appendUnsorted(name, std::move(rec));
    }
    list->finish();
    list->releaseRetired();
    auto built = Clock::now();
    // Reading malloc's figures walks its free lists: kept out of the times.
    f.items = static_cast<size_t>(list->Count());
    f.bytesPerItem = static_cast<double>(heapInUse() - heapBefore) / static_cast<double>(f.items);

    auto lookupStart = Clock::now();
    size_t found = 0;
    for (const std::string& name : names) found += list->IndexOf(name) >= 0;
    auto looked = Clock::now();
    if (found != names.size())
        std::printf("error: %zu of %zu names not found\n", names.size() - found, names.size());
    f.build = seconds(start, built);
    f.lookup = seconds(lookupStart, looked);
    return f;
}

// The best of a few runs, against noise from the rest of the machine.
Figures best(size_t count, int runs) {
    std::mt19937_64 random(20240305);
    const std::vector<std::string> names = makeNames(count, random);
    Figures b;
    for (int r = 0; r < runs; ++r) {
        const Figures f = measure(names);
        if (r == 0 || f.build + f.lookup < b.build + b.lookup) b = f;
    }
    return b;
}

void print(const char* label, const Figures& f) {
    std::printf("%-9s %9zu items  build %7.3f s  lookup %7.3f s  total %7.3f s  %6.1f bytes/item\n",
                label, f.items, f.build, f.lookup, f.build + f.lookup, f.bytesPerItem);
}

}  // namespace

int main() {
    const Figures small = best(100000, 5);
    const Figures large = best(1000000, 3);
    print("100k", small);
    print("1M", large);
    const double buildRatio = large.build / small.build;
    const double lookupRatio = large.lookup / small.lookup;
    const double totalRatio = (large.build + large.lookup) / (small.build + small.lookup);
    std::printf("ratio 1M/100k: build %.2f  lookup %.2f  total %.2f  (target at most %.0f)\n",
                buildRatio, lookupRatio, totalRatio, kRatioTarget);
    const double bytes = std::max(small.bytesPerItem, large.bytesPerItem);
    std::printf("memory: %.1f bytes per item at most (target at most %.0f)\n", bytes, kBytesTarget);
    const bool met = totalRatio <= kRatioTarget && bytes <= kBytesTarget;
    std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
