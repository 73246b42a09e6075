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

// A set file read on threads that end when their batch is read, its records freed later on
// the main thread, read again: what each thread had left goes back to the pool, and records
// handed out again stay apart.
TEST(RecordPool, RecordsOfThreadsThatEndServeAgainApart) {
    constexpr int kThreads = 4;
    constexpr int kRecords = 5000;
    for (int round = 0; round < 4; ++round) {
        std::vector<std::vector<std::unique_ptr<tfileinfo>>> made(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t, &made] {
                for (int i = 0; i < kRecords + t; ++i) {
                    made[t].push_back(std::make_unique<tfileinfo>());
                    made[t].back()->time = t;
                    made[t].back()->realSize = i;
                }
            });
        }
        for (std::thread& thread : threads) thread.join();
        int wrong = 0;
        for (int t = 0; t < kThreads; ++t)
            for (int i = 0; i < kRecords + t; ++i)
                wrong += made[t][i]->time != t || made[t][i]->realSize != i;
        EXPECT_EQ(wrong, 0) << "round " << round;
    }
}

}  // namespace
}  // namespace dorvan
