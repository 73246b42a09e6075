#pragma once
// The text of a terminal's progress line for a copy run: files and bytes done of the planned
// totals, the rate and the time left. The caller measures the time; this only words it.

#include <cstdint>
#include <string>

namespace dorvan {

struct TransferProgress {
    int64_t filesDone = 0;
    int64_t filesTotal = 0;
    int64_t bytesDone = 0;
    int64_t bytesTotal = 0;
    double seconds = 0;  // since the run began
};

// "12/50 files, 1.2 MiB/3.4 MiB, 5.1 MiB/s, 0:07 left". The rate and the time left are
// left out while too little time has passed to tell them.
std::string progressLine(const TransferProgress& progress);

// A size for people: "512 B", "1.2 KiB", "3.4 MiB", "5.0 GiB" ...
std::string sizeText(int64_t bytes);

// A duration in whole seconds: "0:07", "12:30", "1:02:03".
std::string durationText(int64_t seconds);

}  // namespace dorvan
