#include "engine/facts_watch.h"

#include <charconv>
#include <chrono>
#include <vector>

#include "engine/state_lines.h"

namespace dorvan {

namespace {

constexpr const char* kFileName = "facts-carried";
// The system's change times come from a coarse clock: a second is far more than it lags.
constexpr int64_t kMargin = 1'000'000'000;

std::string fileIn(const std::string& stateDir) {
    return stateDir.empty() ? std::string() : stateDir + kFileName;
}

// The key of an entry's line: its two roots, which no line break can be part of.
std::string keyOf(const tslot1& entry) {
    return entry.source + '\t' + entry.destination;
}

bool storable(const tslot1& entry) {
    return keyOf(entry).find_first_of("\r\n") == std::string::npos;
}

// "<since>\t<source>\t<destination>": the since of the line when it is the entry's. The
// time a run ended is on a line of its own, "e<ended>\t...", which a reader that knows only
// since passes over, and keeps as it is.
constexpr char kEndedMark = 'e';

bool sinceOf(const std::string& line, const std::string& key, int64_t& since, size_t from = 0) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab < from ||
        line.compare(tab + 1, std::string::npos, key) != 0)
        return false;
    const auto [end, ec] = std::from_chars(line.data() + from, line.data() + tab, since);
    return ec == std::errc() && end == line.data() + tab && since >= 0;
}

bool endedOf(const std::string& line, const std::string& key, int64_t& ended) {
    return !line.empty() && line.front() == kEndedMark && sinceOf(line, key, ended, 1);
}

}  // namespace

FactsWatch factsWatchFor(const std::string& stateDir, const tslot1& entry, bool everything) {
    FactsWatch watch{true, -1};
    if (everything) return watch;
    const std::string key = keyOf(entry);
    for (const std::string& line : readStateLines(fileIn(stateDir))) {
        int64_t at = -1;
        if (sinceOf(line, key, at)) watch.since = at;
        if (endedOf(line, key, at)) watch.ended = at;
    }
    return watch;
}

int64_t factsScanStart() {
    return factsClockNow() - kMargin;
}

int64_t factsClockNow() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

int noteFactsCarried(const std::string& stateDir, const tslot1& entry, int64_t since,
                     int64_t ended) {
    const std::string path = fileIn(stateDir);
    if (path.empty() || !storable(entry)) return 0;
    const std::string key = keyOf(entry);
    std::vector<std::string> lines;
    for (std::string& line : readStateLines(path)) {
        int64_t old = -1;
        if (!sinceOf(line, key, old) && !endedOf(line, key, old)) lines.push_back(std::move(line));
    }
    lines.push_back(std::to_string(since) + '\t' + key);
    lines.push_back(kEndedMark + std::to_string(ended) + '\t' + key);
    return writeStateLines(path, lines);
}

}  // namespace dorvan
