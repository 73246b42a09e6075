#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/tfileinfo.h"

namespace dorvan {
namespace {

// Records are made and freed on several threads at once (the scan on the main one, copies
// on the workers): each gets a place of its own, and a freed place serves again.
TEST(RecordPool, RecordsMadeOnManyThreadsAtOnceStayApart) {
    constexpr int kThreads = 4;
    constexpr int kRecords = 20000;
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &wrong] {
            for (int round = 0; round < 3; ++round) {
                std::vector<std::unique_ptr<tfileinfo>> records;
                for (int i = 0; i < kRecords; ++i) {
                    records.push_back(std::make_unique<tfileinfo>());
                    records.back()->time = t;
                    records.back()->realSize = i;
                }
                for (int i = 0; i < kRecords; ++i)
                    wrong[t] += records[i]->time != t || records[i]->realSize != i;
                records.resize(kRecords / 2);  // half freed here, the rest with the vector
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace dorvan
