/*
 * Words a copy run's counters as one line for a terminal. progressLine starts with the files and
 * bytes done, then adds the rate and an estimate of the time left once enough time has passed,
 * with sizeText and durationText wording the amounts. No state is kept between calls, so each line
 * depends only on the counters handed in.
 */
#include "ports/progress_line.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace dorvan {

namespace {

// Below this, a rate says more about the start-up than about the copying.
constexpr double kShortestMeasure = 0.5;

std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

std::string sizeText(int64_t bytes) {
    static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    if (bytes < 1024) return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes) / 1024;
    size_t unit = 0;
    // The test on unit keeps the index inside kUnits, so huge sizes stay in the last unit. 1572864
    // bytes become 1536 KiB, then 1.5 MiB.
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    return fixed(value) + " " + kUnits[unit];
}

std::string durationText(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    const int64_t hours = seconds / 3600;
    // 3723 seconds are 62 whole minutes, of which 2 remain beside the hour: "1:02:03".
    const int64_t minutes = seconds / 60 % 60;
    const int64_t rest = seconds % 60;
    char text[48];
    if (hours > 0) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(hours),
                      static_cast<long long>(minutes), static_cast<long long>(rest));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(minutes),
                      static_cast<long long>(rest));
    }
    return text;
}

std::string progressLine(const TransferProgress& p) {
    std::string line = std::to_string(p.filesDone) + "/" + std::to_string(p.filesTotal) +
                       (p.filesTotal == 1 ? " file, " : " files, ") + sizeText(p.bytesDone) + "/" +
                       sizeText(p.bytesTotal);
    if (p.seconds < kShortestMeasure) return line;
    const double rate = static_cast<double>(p.bytesDone) / p.seconds;
    line += ", " + sizeText(static_cast<int64_t>(rate)) + "/s";
    // Bytes tell the time left best; a plan of empty files has only its file count.
    double left = -1;
    // A rate of 0 would divide by zero, so planned bytes with none done yet fall through to the
    // file count. There, 10 of 40 files in 5 seconds leave 30 * 5 / 10 = 15 seconds.
    if (p.bytesTotal > 0 && rate > 0) {
        left = static_cast<double>(p.bytesTotal - p.bytesDone) / rate;
    } else if (p.filesTotal > 0 && p.filesDone > 0) {
        left = static_cast<double>(p.filesTotal - p.filesDone) * p.seconds /
               static_cast<double>(p.filesDone);
    }
    // Still -1 when neither estimate was possible; also negative when more bytes were done than
    // planned.
    if (left >= 0) line += ", " + durationText(std::llround(left)) + " left";
    return line;
}

}  // namespace dorvan
