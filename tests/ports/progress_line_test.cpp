/*
 * Checks the text of a transfer's progress line, and of the sizes and durations in it, against
 * fixed inputs and the exact strings expected.
 */
#include "ports/progress_line.h"

#include <gtest/gtest.h>

namespace dorvan {
namespace {

constexpr int64_t kMiB = 1024 * 1024;

TEST(ProgressLine, FilesBytesRateAndTimeLeft) {
    // With 10 of 30 MiB done in 2 seconds the rate is 5 MiB/s, and the other 20 MiB take 4
    // seconds. With no bytes to go by, 100 files in 10 seconds leave 300 files, or 30 seconds.
    const struct {
        TransferProgress progress;
        const char* line;
    } cases[] = {
        {{0, 50, 0, 30 * kMiB, 0.0}, "0/50 files, 0 B/30.0 MiB"},
        // Too early to tell a rate.
        {{1, 50, kMiB, 30 * kMiB, 0.2}, "1/50 files, 1.0 MiB/30.0 MiB"},
        {{10, 50, 10 * kMiB, 30 * kMiB, 2.0},
         "10/50 files, 10.0 MiB/30.0 MiB, 5.0 MiB/s, 0:04 left"},
        {{1, 1, 1536, 1536, 1.0}, "1/1 file, 1.5 KiB/1.5 KiB, 1.5 KiB/s, 0:00 left"},
        // Empty files: the time left comes from the file count.
        {{100, 400, 0, 0, 10.0}, "100/400 files, 0 B/0 B, 0 B/s, 0:30 left"},
        {{1, 9, 10 * kMiB, 3600 * 20 * kMiB, 10.0},
         "1/9 files, 10.0 MiB/70.3 GiB, 1.0 MiB/s, 19:59:50 left"},
    };
    for (const auto& c : cases) EXPECT_EQ(progressLine(c.progress), c.line);
}

TEST(ProgressLine, SizesAndDurations) {
    EXPECT_EQ(sizeText(0), "0 B");
    EXPECT_EQ(sizeText(1023), "1023 B");
    EXPECT_EQ(sizeText(1024), "1.0 KiB");
    EXPECT_EQ(sizeText(5 * kMiB / 2), "2.5 MiB");
    EXPECT_EQ(sizeText(int64_t{3} << 40), "3.0 TiB");
    EXPECT_EQ(durationText(7), "0:07");
    EXPECT_EQ(durationText(750), "12:30");
    EXPECT_EQ(durationText(3723), "1:02:03");
    // A negative duration shows as zero.
    EXPECT_EQ(durationText(-5), "0:00");
}

}  // namespace
}  // namespace dorvan
