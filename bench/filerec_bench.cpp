// Listing speed and size at scale: builds listings of 100,000 and 1,000,000 names in
// random order through the bulk path (appendUnsorted + finish), as a scan does, then looks
// every name up. Prints the times, how much longer the million takes than the hundred
// thousand (n log n gives about 12), and the heap bytes each item holds (name, sort key,
// record and its place in the list).
//
// Lookups are timed twice: in listing order, the way the program looks names up (the
// names of one listing found in another, both in collation order), and in random order,
// which no caller does and which, past the size of the processor's cache, pays a memory
// access at most steps of the binary search.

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
    double build = 0;    // seconds
    double inOrder = 0;  // seconds for looking up every item in listing order
    double random = 0;   // seconds for looking up every name in random order
    double bytesPerItem = 0;

    double total() const { return build + inOrder; }
};

std::unique_ptr<Listing> build(const std::vector<std::string>& names) {
    auto list = std::make_unique<Listing>();
    list->reserve(names.size());
    for (const std::string& name : names) {
        auto rec = std::make_unique<dorvan::tfileinfo>();
        rec->size = static_cast<int32_t>(name.size());
        list->appendUnsorted(name, std::move(rec));
    }
    list->finish();
    list->releaseRetired();
    return list;
}

Figures measure(const std::vector<std::string>& names) {
    Figures f;
    const size_t heapBefore = heapInUse();
    const auto start = Clock::now();
    const std::unique_ptr<Listing> list = build(names);
    const auto built = Clock::now();
    // Reading malloc's figures walks its free lists: kept out of the times.
    f.items = static_cast<size_t>(list->Count());
    f.bytesPerItem = static_cast<double>(heapInUse() - heapBefore) / static_cast<double>(f.items);

    const auto orderedStart = Clock::now();
    size_t found = 0;
    for (int i = 0; i < list->Count(); ++i) found += list->IndexOf(list->Name(i)) == i;
    const auto orderedEnd = Clock::now();
    for (const std::string& name : names) found += list->IndexOf(name) >= 0;
    const auto randomEnd = Clock::now();
    if (found != f.items + names.size()) std::printf("error: lookups missed names\n");

    f.build = seconds(start, built);
    f.inOrder = seconds(orderedStart, orderedEnd);
    f.random = seconds(orderedEnd, randomEnd);
    return f;
}

// The best of a few runs of each size, the sizes taking turns so that both meet the same
// load from the rest of the machine.
void measureBest(Figures& small, Figures& large, int runs) {
    std::mt19937_64 random(20240305);
    const std::vector<std::string> smallNames = makeNames(100000, random);
    const std::vector<std::string> largeNames = makeNames(1000000, random);
    for (int r = 0; r < runs; ++r) {
        const Figures s = measure(smallNames);
        if (r == 0 || s.total() < small.total()) small = s;
        const Figures l = measure(largeNames);
        if (r == 0 || l.total() < large.total()) large = l;
    }
}

void print(const char* label, const Figures& f) {
    std::printf(
        "%-5s %8zu items  build %6.3f s  lookup in order %6.3f s  in random order %6.3f s  "
        "%6.1f bytes/item\n",
        label, f.items, f.build, f.inOrder, f.random, f.bytesPerItem);
}

}  // namespace

int main() {
    // Freed memory stays with malloc, so that every run after the first works on a heap
    // the kernel has already handed over, whatever the size: page faults are not the
    // listing's own cost, and a large block would otherwise be given back at every run.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);

    Figures small, large;
    measureBest(small, large, 5);
    print("100k", small);
    print("1M", large);
    const double ratio = large.total() / small.total();
    std::printf(
        "ratio 1M/100k: build %.2f  lookup in order %.2f  both %.2f (target at most %.0f)  "
        "lookup in random order %.2f\n",
        large.build / small.build, large.inOrder / small.inOrder, ratio, kRatioTarget,
        large.random / small.random);
    const double bytes = std::max(small.bytesPerItem, large.bytesPerItem);
    std::printf("memory: %.1f bytes per item at most (target at most %.0f)\n", bytes, kBytesTarget);
    const bool met = ratio <= kRatioTarget && bytes <= kBytesTarget;
    std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
