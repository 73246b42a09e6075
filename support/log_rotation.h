#pragma once
// The run log's generations: a log past its size limit is moved aside when a run starts,
// never while one goes on, so every line of a run (its errors above all) is in the current
// log until the run has ended.

#include <cstdint>
#include <string>

namespace dorvan {

// When the file at path holds more than maxBytes (0: no limit), each older generation
// moves one up (path.1 to path.2 and so on), the oldest beyond keep generations goes, and
// path becomes path.1; the next line written begins a fresh log. A rename that fails leaves
// the files as they are: the log grows on rather than losing lines.
void rotateLogBetweenRuns(const std::string& path, int64_t maxBytes, int keep);

}  // namespace dorvan
